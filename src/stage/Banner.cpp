/*
 * Hides a stage banner at creation by setting its opacity group to 0, then lets subclasses tween
 * that opacity to 1 and back to 0 and chain further steps onto the returned Tween.
 */
#include "stage/Banner.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {

void Banner::OnCreate() {
    canvasGroup = Owner().GetComponent<OpacityGroup>();
    if (!canvasGroup) LogError("the object has no OpacityGroup");
    if (canvasGroup) canvasGroup->alpha = 0.0f;
}

Tween& Banner::FadeIn(float seconds) {
    return GetWorld().Tweens().To(*canvasGroup, kOpacity, 1.0f, seconds).SetEase(Ease::OUT_BACK);
}

Tween& Banner::FadeOut(float seconds) {
    return GetWorld().Tweens().To(*canvasGroup, kOpacity, 0.0f, seconds).SetEase(Ease::IN_BACK);
}

}  // namespace qd
