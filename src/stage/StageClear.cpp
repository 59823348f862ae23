/*
 * Runs the banner shown after a cleared stage. Show slides the halves in, fades the banner in and
 * plays the sound, then schedules Hide, which takes them out again and passes on the caller's
 * callback. ShowReward and FlyCoins fill the optional reward line and coin counter, and FlyCoins
 * uses that line as the start of the coins' flight.
 */
#include "stage/StageClear.h"

#include <string>

#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"
#include "ui/PayoutFlight.h"

namespace qd {
namespace {

constexpr Vec2 kRest{0.0f, 0.0f};
constexpr Vec2 kStageHidden{-400.0f, 0.0f};
constexpr Vec2 kClearHidden{400.0f, 0.0f};
constexpr float kEnterShare = 0.15f;
// Counted from the start of Show, not from the end of the entry: the halves rest for 0.7 - 0.15 =
// 0.55 of the duration and are gone at 0.85.
constexpr float kHoldShare = 0.7f;

}  // namespace

void StageClear::OnCreate() {
    Banner::OnCreate();
    if (TextLabel* label = rewardText.Get()) label->Owner().SetActive(false);
    audioSource = Owner().GetComponent<AudioPlayer>();
    // A zero length sets the values directly, without tweens, so the banner is hidden as soon as
    // it is created.
    Hide(0.0f);
}

void StageClear::ShowReward(const StageReward& reward) {
    TextLabel* label = rewardText.Get();
    if (!label) return;
    label->Owner().SetActive(reward.firstTry);
    if (!reward.firstTry) return;
    std::string text = WordWith(WordIDs::stagecoins, std::to_string(reward.coins));
    // A streak of 1 is left out, since this clear alone makes it; a streak of 5 that pays 10 adds
    // its length here and the bonus on a second line.
    if (reward.streak >= 2) text += " · " + WordWith(WordIDs::streak, std::to_string(reward.streak));
    if (reward.bonus > 0) text += "\n" + WordWith(WordIDs::streakbonus, std::to_string(reward.bonus));
    label->text = std::move(text);
}

void StageClear::FlyCoins(int before) {
    GameObject* counter = coinCounter.Get();
    if (!counter) return;
    // The payment must already be in the balance: with 40 before and 53 now the coins fly, with 40
    // and 40 the counter is switched off.
    const bool paid = Informations::Coins() > before;
    counter->SetActive(paid);
    if (!paid) return;
    TextLabel* label = rewardText.Get();
    PayoutFlight::Play(PayoutKind::COINS, before, label ? &label->Owner() : &Owner());
}

void StageClear::Show(float duration, DidFinishShow callback) {
    if (!stageObject || !clearObject || !canvasGroup) {
        LogError("Show", "a half or the opacity group is missing");
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    float enter = kEnterShare * duration;
    tweens.To(*stageObject, kAnchoredPosition, kRest, enter).SetEase(Ease::OUT_BACK);
    tweens.To(*clearObject, kAnchoredPosition, kRest, enter).SetEase(Ease::OUT_BACK);
    FadeIn(enter);
    if (audioSource) {
        audioSource->PlayOneShot(clearSFX);
    } else {
        LogError("no audio player for the clear sound");
    }
    After(kHoldShare * duration,
          [this, duration, done = std::move(callback)]() mutable { Hide(kEnterShare * duration, std::move(done)); });
}

void StageClear::Hide(float duration, DidFinishShow callback) {
    if (duration == 0.0f) {
        if (stageObject) stageObject->anchoredPosition = kStageHidden;
        if (clearObject) clearObject->anchoredPosition = kClearHidden;
        if (canvasGroup) canvasGroup->alpha = 0.0f;
        return;
    }
    if (!stageObject || !clearObject || !canvasGroup) {
        LogError("Hide", "a half or the opacity group is missing");
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*stageObject, kAnchoredPosition, kStageHidden, duration).SetEase(Ease::IN_BACK);
    FadeOut(duration);
    // Only this tween reports the end; the other half and the fade run for the same time, so one
    // completion stands for all three.
    tweens.To(*clearObject, kAnchoredPosition, kClearHidden, duration)
        .SetEase(Ease::IN_BACK)
        .OnComplete([done = std::move(callback)] {
            if (done) done();
        });
}

void StageClear::Reflect(TypeBuilder<StageClear>& type) {
    type.Field("stageObject", &StageClear::stageObject)
        .Field("clearObject", &StageClear::clearObject)
        .Field("clearSFX", &StageClear::clearSFX)
        .Field("rewardText", &StageClear::rewardText)
        .Field("coinCounter", &StageClear::coinCounter);
}

}  // namespace qd
