#include "hearts/HeartRefill.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "hearts/HeartClock.h"

namespace qd {
namespace {
// Often enough that a heart shows within a frame or so of its due second, rarely enough that the
// wall clock is not read sixty times a second.
constexpr float kSettleEvery = 0.25f;
}  // namespace

int HeartRefill::SettleNow() {
    const auto interval = static_cast<std::int64_t>(std::lround(refillMinutes * 60.0f));
    const int given = HeartClock::Update(interval, refillUpTo);
    if (given > 0) LogInfo(std::to_string(given) + " back with time");
    return given;
}

void HeartRefill::OnFrame() {
    sinceSettle += GetWorld().Time().unscaledDeltaTime;
    if (sinceSettle < kSettleEvery) return;
    sinceSettle = 0.0f;
    SettleNow();
}

void HeartRefill::Reflect(TypeBuilder<HeartRefill>& type) {
    type.Field("refillMinutes", &HeartRefill::refillMinutes)
        .Field("refillUpTo", &HeartRefill::refillUpTo)
        .Method("SettleNow", &HeartRefill::SettleNow);
}

}  // namespace qd
