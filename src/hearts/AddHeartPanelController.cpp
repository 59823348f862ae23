/*
 * Pays hearts into the save and then plays their arrival on a panel that fades itself out.
 * PayHearts switches the panel on through Show and hands over to AddHeart, which writes the save
 * first and only then sets the title, shows the counter and schedules the pops and the closing
 * fade. Those late steps carry the run number of their call, so a newer payout takes the panel
 * over from an older one.
 */
#include "hearts/AddHeartPanelController.h"

#include <algorithm>
#include <string>

#include "content/Announcements.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"
#include "ui/PayoutFlight.h"

namespace qd {
namespace {
// The pops start at 0.2, 0.7 and 1.2 s; the last punch takes 0.4 s and has ended by 1.6 s, well
// before the callback and the fade at 3 s.
constexpr float kFirstPop = 0.2f;
constexpr float kPopGap = 0.5f;
constexpr float kCallbackAt = 3.0f;
constexpr float kFadeSeconds = 2.0f;
constexpr int kMaxPops = 3;
}  // namespace

// AddHeart is not registered because it takes a callback; PayHearts gives bindings the same payout
// with just a number.
void AddHeartPanelController::Reflect(TypeBuilder<AddHeartPanelController>& type) {
    type.Field("heart", &AddHeartPanelController::heart)
        .Field("title", &AddHeartPanelController::title)
        .Method("Show", &AddHeartPanelController::Show)
        .Method("Hide", &AddHeartPanelController::Hide)
        .Method("PayHearts", &AddHeartPanelController::PayHearts);
}

// The group must be found before Hide(false), which zeroes its alpha. Missing references are only
// logged, so the other methods test them again before use.
void AddHeartPanelController::OnCreate() {
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    if (!opacityGroup) LogError("the panel has no OpacityGroup");
    if (!heart) LogError("no heart counter");
    Hide(false);
}

// A fade still running from an earlier Hide would go on lowering the alpha and then switch the
// panel off, so it is killed before the alpha is set.
void AddHeartPanelController::Show() {
    Owner().SetActive(true);
    if (OpacityGroup* group = opacityGroup.Get()) {
        GetWorld().Tweens().Kill(*group);
        group->alpha = 1.0f;
    }
}

void AddHeartPanelController::Hide(bool animated) {
    OpacityGroup* group = opacityGroup.Get();
    // With no group there is nothing to fade, so an animated hide becomes an immediate one.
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
    // Read before the write: the difference between the two amounts decides the announcement, the
    // title and the pops.
    const int before = Informations::HeartAmount();
    // At the cap the count stops there: the counter never shows hearts the save does not hold.
    const int after = Informations::AddHearts(heartAmount);
    const bool added = after > before;
    // The hearts really gained are announced, not the request: with a cap of 999 and 998 held,
    // adding 5 announces 1 and pops once.
    AnnounceHearts(after - before);
    if (!added) LogInfo("AddHeart: the hearts are full (" + std::to_string(after) + "); nothing is added");
    SetTitle(added ? WordIDs::heartsadded : WordIDs::heartsfull);

    // Taking a new number makes the pending pops and fade of earlier calls stale.
    const int mine = ++run;
    // The counter shows the saved amount from now on (its own frame step keeps it there); each
    // heart added pops it once.
    if (Heart* counter = heart.Get()) {
        counter->Show(0.0f);
        // The counter is on screen now: the hearts fly to it from the panel's title.
        LocalizedLabel* label = title.Get();
        PayoutFlight::Play(PayoutKind::HEARTS, before, label ? &label->Owner() : &Owner());
    } else {
        LogError("AddHeart", "no heart counter to show the hearts on");
    }
    const int pops = added ? std::min(after - before, kMaxPops) : 0;
    for (int k = 0; k < pops; ++k) {
        After(
            kFirstPop + kPopGap * static_cast<float>(k),
            [this, mine] {
                if (mine != run) return;
                Heart* h = heart.Get();
                LayoutRect* rect = h ? h->Owner().GetComponent<LayoutRect>() : nullptr;
                if (rect) GetWorld().Tweens().Punch(*rect, kScale, Vec2{0.25f, 0.25f}, 0.4f, 4, 0.5f);
            },
            TimeMode::SCALED);
    }
    After(
        kCallbackAt,
        [this, mine, done = std::move(callback)] {
            // Only the latest payout may close the panel, but each caller still gets its callback,
            // even when a newer payout has overtaken it.
            if (mine == run) Hide(true);
            if (done) done();
        },
        TimeMode::SCALED);
}

void AddHeartPanelController::SetTitle(WordIDs word) {
    LocalizedLabel* label = title.Get();
    if (!label) return;
    if (label->wordId == static_cast<int>(word)) return;
    label->wordId = static_cast<int>(word);
    // A label fills itself when it becomes active (its frame step rests between language changes).
    GameObject& object = label->Owner();
    // The switch off and on restores the state found here, so a label that was off stays off.
    const bool on = object.ActiveSelf();
    object.SetActive(false);
    object.SetActive(on);
}

void AddHeartPanelController::PayHearts(int heartAmount) {
    Show();
    AddHeart(heartAmount, nullptr);
}

}  // namespace qd
