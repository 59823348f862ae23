/*
 * Runs the banner as a timed chain. Show slides both halves to rest and fades in, then a delay
 * passes the caller's callback to Hide, which slides them out and calls it. OnCreate uses Hide
 * with duration 0 to park the halves where Show expects to start.
 */
#include "stage/StageClear.h"

#include "engine/anim/TweenProperties.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
namespace {

constexpr Vec2 kRest{0.0f, 0.0f};
constexpr Vec2 kStageHidden{-400.0f, 0.0f};
constexpr Vec2 kClearHidden{400.0f, 0.0f};
// Both are shares of Show's duration, and the hold counts from its start, not from the end of the
// entrance. With duration 2 the halves rest at 0.3 s, leave at 1.4 s and are gone at 1.7 s.
constexpr float kEnterShare = 0.15f;
constexpr float kHoldShare = 0.7f;

}  // namespace

void StageClear::OnCreate() {
    Banner::OnCreate();
    audioSource = Owner().GetComponent<AudioPlayer>();
    Hide(0.0f);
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
    // The lambda is mutable so that the stored callback can be moved on into Hide.
    After(kHoldShare * duration,
          [this, duration, done = std::move(callback)]() mutable { Hide(kEnterShare * duration, std::move(done)); });
}

void StageClear::Hide(float duration, DidFinishShow callback) {
    // Exactly 0 writes the values directly and tolerates each missing part on its own; the
    // animated path below needs all three.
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
    // The callback hangs on this slide alone; the other half has the same duration.
    tweens.To(*clearObject, kAnchoredPosition, kClearHidden, duration)
        .SetEase(Ease::IN_BACK)
        .OnComplete([done = std::move(callback)] {
            if (done) done();
        });
}

void StageClear::Reflect(TypeBuilder<StageClear>& type) {
    type.Field("stageObject", &StageClear::stageObject)
        .Field("clearObject", &StageClear::clearObject)
        .Field("clearSFX", &StageClear::clearSFX);
}

}  // namespace qd
