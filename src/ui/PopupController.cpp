/*
 * Slides a popup by tweening its two vertical anchor pairs between a shown and a hidden rectangle,
 * with the active switch turned on before the slide up and off after the slide down. Show and Hide
 * both go through StopSlide first, so one slide at a time owns the anchors and the opacity.
 */
#include "ui/PopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {
constexpr float kSlideSeconds = 0.4f;
constexpr Vec2 kShownMin{0.0f, 0.0f};
constexpr Vec2 kShownMax{1.0f, 0.95f};
// The hidden box reaches from 0.98 of the parent's height below its bottom edge up to that edge.
// It is 0.98 tall against 0.95 when shown, so the height changes slightly during the slide.
constexpr Vec2 kHiddenMin{0.0f, -0.98f};
constexpr Vec2 kHiddenMax{1.0f, 0.0f};
}  // namespace

void PopupController::OnCreate() {
    layoutRect = Owner().GetComponent<LayoutRect>();
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    audioPlayer = Owner().GetComponent<AudioPlayer>();
    if (!layoutRect || !opacityGroup) {
        LogError("the object needs a LayoutRect and an OpacityGroup");
    }
    if (!audioPlayer) LogError("no AudioPlayer for the close sound");
    if (layoutRect) {
        layoutRect->anchoredPosition = {0.0f, 0.0f};
        layoutRect->sizeDelta = {0.0f, 0.0f};
    }
    creating = true;
    Hide(false);
    creating = false;
}

PopupController* PopupController::Show() {
    // Comes before the check, so a popup lacking a part still switches on, just without a slide.
    Owner().SetActive(true);
    if (!layoutRect || !opacityGroup) {
        LogError("Show", "no LayoutRect or OpacityGroup to slide");
        return this;
    }
    StopSlide();
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*opacityGroup, kOpacity, 1.0f, kSlideSeconds).SetEase(Ease::IN_OUT_QUINT);
    tweens.To(*layoutRect, kAnchorMin, kShownMin, kSlideSeconds).SetEase(Ease::IN_OUT_QUINT);
    tweens.To(*layoutRect, kAnchorMax, kShownMax, kSlideSeconds).SetEase(Ease::IN_OUT_QUINT);
    return this;
}

void PopupController::Hide(bool animated) {
    if (audioPlayer && !creating) audioPlayer->PlayOneShot(closeFX);
    if (!layoutRect || !opacityGroup) {
        Owner().SetActive(false);
        return;
    }
    StopSlide();
    if (animated) {
        TweenEngine& tweens = GetWorld().Tweens();
        tweens.To(*layoutRect, kAnchorMin, kHiddenMin, kSlideSeconds).SetEase(Ease::IN_OUT_QUINT);
        tweens.To(*layoutRect, kAnchorMax, kHiddenMax, kSlideSeconds).SetEase(Ease::IN_OUT_QUINT);
        // The popup stays opaque while it slides away; this tween only times the switch-off.
        tweens.To(*opacityGroup, kOpacity, 1.0f, kSlideSeconds)
            .SetEase(Ease::IN_OUT_QUINT)
            .SetLink(*this)
            .OnComplete([this] { Owner().SetActive(false); });
        return;
    }
    // StopSlide has already run on this path too; a slide still running would overwrite these
    // values on its next step.
    layoutRect->anchorMin = kHiddenMin;
    layoutRect->anchorMax = kHiddenMax;
    // Alpha rests at 1 while hidden, so unless other code lowers it, the next Show is seen as
    // movement alone.
    opacityGroup->alpha = 1.0f;
    Owner().SetActive(false);
}

// Callers must have checked both references, which are dereferenced here. Killing the opacity
// tween also cancels a pending switch-off from Hide.
void PopupController::StopSlide() {
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.Kill(*layoutRect);
    tweens.Kill(*opacityGroup);
}

void PopupController::Reflect(TypeBuilder<PopupController>& type) {
    type.Field("closeFX", &PopupController::closeFX)
        .Method("Show", &PopupController::Show)
        .Method("Hide", &PopupController::Hide);
}

}  // namespace qd
