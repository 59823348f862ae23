/*
 * Plays the banner that opens a stage as a chain: zoom and fade in, hold, zoom and fade out. Each
 * step starts from the completion of the one before, and the caller's callback is moved down the
 * chain to run last. Scale and opacity animate side by side, but only the opacity tween's
 * completion moves the chain on.
 */
#include "stage/LevelBox.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {

constexpr float kZoomedScale = 1.5f;
constexpr float kHoldSeconds = 2.0f;
constexpr float kZoomOutSeconds = 0.4f;

}  // namespace

void LevelBox::OnCreate() {
    Banner::OnCreate();
    rectTransform = Owner().GetComponent<LayoutRect>();
    Owner().SetActive(false);
}

void LevelBox::ShowAndHide(int stageIndex, float duration, DidFinishedShow didFinishedShow) {
    Owner().SetActive(true);
    if (!rectTransform || !canvasGroup) {
        LogError("ShowAndHide", "no layout rectangle or opacity group");
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    rectTransform->scale = {kZoomedScale, kZoomedScale};
    tweens.To(*rectTransform, kUniformScale, 1.0f, duration).SetEase(Ease::OUT_BACK);
    if (levelText) {
        levelText->text = std::to_string(stageIndex + 1);
    } else {
        LogError("no levelText to show the stage number");
    }
    FadeIn(duration).OnComplete([this, done = std::move(didFinishedShow)]() mutable {
        After(kHoldSeconds, [this, done = std::move(done)]() mutable {
            // Tested again because the hold has passed since the first check, and either part may
            // be gone by now.
            if (!rectTransform || !canvasGroup) return;
            GetWorld().Tweens().To(*rectTransform, kUniformScale, kZoomedScale, kZoomOutSeconds).SetEase(Ease::IN_BACK);
            FadeOut(kZoomOutSeconds).OnComplete([done = std::move(done)] {
                if (done) done();
            });
        });
    });
}

void LevelBox::Reflect(TypeBuilder<LevelBox>& type) { type.Field("levelText", &LevelBox::levelText); }

}  // namespace qd
