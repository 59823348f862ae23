#include "rewards/curreny.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Prefs.h"

namespace qd {

void curreny::Reflect(TypeBuilder<curreny>& type) { type.Field("currenytext", &curreny::currenytext); }

void curreny::OnCreate() {
    if (!currenytext) LogError("no currenytext to show the balance in");
}

namespace {
constexpr TweenProperty<curreny, float> kCounted{[](const curreny& c) { return c.counted; },
                                                 [](curreny& c, const float& v) { c.counted = v; }};
}  // namespace

void curreny::CountUpFrom(int shown, float hold, float seconds) {
    TweenEngine& tweens = GetWorld().Tweens();
    // A second payout during a count takes over from the number shown now.
    if (counting) {
        tweens.KillTween(countUp);
        shown = std::min(shown, static_cast<int>(std::lround(counted)));
    }
    const int saved = Informations::Coins();
    countFrom = std::clamp(shown, 0, saved);
    counted = static_cast<float>(countFrom);
    counting = countFrom < saved;
    if (!counting) return;
    Redraw();
    Sequence& steps = tweens.NewSequence();
    steps.AppendInterval(hold)
        .Append(tweens.To(*this, kCounted, static_cast<float>(saved), seconds).SetEase(Ease::OUT_QUAD))
        .AppendCallback([this] {
            counting = false;
            Redraw();
        });
    steps.SetTarget(*this);
    countUp = steps.Id();
}

void curreny::Redraw() {
    TextLabel* label = currenytext.Get();
    if (!label) return;
    const int saved = Informations::Coins();
    // While counting: between the start and the saved balance, whatever the tween says.
    const int shown =
        counting ? std::clamp(static_cast<int>(std::lround(counted)), std::min(countFrom, saved), saved) : saved;
    std::string text = std::to_string(shown);
    // Assigning the same text still costs nothing to draw, but skip it anyway.
    if (label->text != text) label->text = std::move(text);
}

}  // namespace qd
