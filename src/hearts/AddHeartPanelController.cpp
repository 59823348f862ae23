/*
 * Writes added hearts to the save first, then plays the count on a Heart counter as timed steps.
 * AddHeart reads the amount before and after the write, so the animation covers what the save
 * really gained. Each call that adds hearts takes a new run number, and steps that find a newer
 * one leave the display alone. Show and Hide control the panel's opacity and active state.
 */
#include "hearts/AddHeartPanelController.h"

#include <algorithm>
#include <string>

#include "content/Informations.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenProperties.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
namespace {
constexpr float kFirstRoll = 1.2f;
constexpr float kRollGap = 0.5f;
constexpr float kCallbackAt = 3.0f;
constexpr float kFadeSeconds = 2.0f;
constexpr int kMaxRolls = 3;
}  // namespace

void AddHeartPanelController::Reflect(TypeBuilder<AddHeartPanelController>& type) {
    type.Field("heart", &AddHeartPanelController::heart)
        .Method("Show", &AddHeartPanelController::Show)
        .Method("Hide", &AddHeartPanelController::Hide)
        .Method("PayHearts", &AddHeartPanelController::PayHearts);
}

void AddHeartPanelController::OnCreate() {
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    if (!opacityGroup) LogError("the panel has no OpacityGroup");
    if (!heart) LogError("no heart counter");
    Hide(false);
}

void AddHeartPanelController::Show() {
    Owner().SetActive(true);
    if (OpacityGroup* group = opacityGroup.Get()) {
        // A fade left over from Hide(true) would go on lowering alpha and then switch the panel
        // off, so it is ended before the panel is made opaque.
        GetWorld().Tweens().Kill(*group);
        group->alpha = 1.0f;
    }
}

void AddHeartPanelController::Hide(bool animated) {
    OpacityGroup* group = opacityGroup.Get();
    if (!animated || !group) {
        if (group) {
            GetWorld().Tweens().Kill(*group);
            group->alpha = 0.0f;
        }
        Owner().SetActive(false);
        return;
    }
    GetWorld().Tweens().To(*group, kOpacity, 0.0f, kFadeSeconds).SetLink(*this).OnComplete([this] {
        Owner().SetActive(false);
    });
}

void AddHeartPanelController::AddHeart(int heartAmount, Heart::AfterAddHeart callback) {
    if (heartAmount <= 0) {
        LogError("AddHeart", "nothing to add (" + std::to_string(heartAmount) + ")");
        if (callback) callback();
        return;
    }
    const int before = Informations::HeartAmount();
    // At the cap the count stops there: the counter never shows hearts the save does not hold.
    const int after = Informations::AddHearts(heartAmount);

    const int mine = ++run;
    Heart* counter = heart.Get();
    if (counter) {
        counter->Show(0.0f);
        // Heart::Show has just put the saved amount on the label, and that already includes the
        // new hearts, so the old number has to be written after it.
        counter->SetHeartAmount(before);
    } else {
        LogError("AddHeart", "no heart counter to count up on");
    }
    const int rolls = std::min(after - before, kMaxRolls);
    for (int k = 1; k <= rolls; ++k) {
        // Fewer rolls start later, so the last one always lands on 2.2 s. Going from 2 to 7 shows
        // 5, 6 and 7 at 1.2, 1.7 and 2.2 s; going from 2 to 3 shows just 3, at 2.2 s.
        const float at = kFirstRoll + kRollGap * static_cast<float>(kMaxRolls - rolls + k - 1);
        const int shown = after - (rolls - k);
        After(
            at,
            [this, mine, shown] {
                if (mine != run) return;
                if (Heart* h = heart.Get()) {
                    h->SetHeartAmount(shown);
                    if (LayoutRect* rect = h->Owner().GetComponent<LayoutRect>()) {
                        GetWorld().Tweens().Punch(*rect, kScale, Vec2{0.25f, 0.25f}, 0.4f, 4, 0.5f);
                    }
                }
            },
            TimeMode::SCALED);
    }
    After(
        kCallbackAt,
        [this, mine, done = std::move(callback)] {
            // Only the latest run closes the panel, but a superseded call still gets its callback.
            if (mine == run) Hide(true);
            if (done) done();
        },
        TimeMode::SCALED);
}

void AddHeartPanelController::PayHearts(int heartAmount) {
    Show();
    AddHeart(heartAmount, nullptr);
}

}  // namespace qd
