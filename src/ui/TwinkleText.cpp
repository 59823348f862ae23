/*
 * Runs an endless opacity tween on a label while decorative effects are on. OnStart begins it if
 * the setting allows, and OnFrame then compares the setting with `twinkling` each frame.
 */
#include "ui/TwinkleText.h"

#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {

void TwinkleText::OnCreate() {
    text = Owner().GetComponent<TextLabel>();
    if (!text) LogError("the object has no Text");
}

void TwinkleText::OnStart() {
    if (!text) return;
    // Read before the first tween touches the alpha, so OnFrame can restore the authored value.
    restingAlpha = text->color.a;
    if (Informations::DecorativeEffects()) Twinkle();
}

void TwinkleText::Twinkle() {
    // NOTE: the back curve overshoots both ends, so the alpha briefly leaves 0.5..1; the renderer
    // clamps it.
    GetWorld().Tweens().To(*text, kTextAlpha, 0.5f, 1.0f).SetEase(Ease::IN_OUT_BACK).SetLoops(-1, LoopType::YOYO);
    twinkling = true;
}

void TwinkleText::OnFrame() {
    if (!text) return;
    const bool wanted = Informations::DecorativeEffects();
    // Acting only on a change keeps a second endless tween from being stacked on the first.
    if (wanted == twinkling) return;
    if (wanted) {
        Twinkle();
        return;
    }
    GetWorld().Tweens().Kill(*text);
    text->color.a = restingAlpha;
    twinkling = false;
}

}  // namespace qd
