/*
 * Pulses a ring through endless tweens and hides it while decorative effects are off. isPlay says
 * that a pulse is asked for, held that it is hidden for now. Play starts in whichever state the
 * setting calls for, OnFrame moves between Pulse and Still when the setting changes, and Stop
 * clears both flags.
 */
#include "ui/CircleEffect.h"

#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"
#include "ui/Palette.h"

namespace qd {
namespace {
constexpr float kPulseSeconds = 2.0f;
constexpr float kPulseScale = 1.5f;
}  // namespace

void CircleEffect::Play() {
    if (isPlay) return;
    GameObject* ring = circleEffect.Get();
    if (!ring || !ring->GetComponent<LayoutRect>() || !ring->GetComponent<Image>()) {
        // isPlay stays false here, so a later Play can try again once the ring is complete.
        Pulse();  // says what is missing
        return;
    }
    isPlay = true;
    if (Informations::DecorativeEffects()) {
        Pulse();
    } else {
        held = true;
        ring->SetActive(false);
    }
}

void CircleEffect::OnFrame() {
    if (!isPlay) return;
    const bool wanted = Informations::DecorativeEffects();
    if (wanted && held) {
        held = false;
        Pulse();
    } else if (!wanted && !held) {
        // Noted so that Still runs once per change of the setting, not on every frame.
        held = true;
        Still();
    }
}

void CircleEffect::Pulse() {
    GameObject* ring = circleEffect.Get();
    auto* rect = ring ? ring->GetComponent<LayoutRect>() : nullptr;
    auto* image = ring ? ring->GetComponent<Image>() : nullptr;
    if (!rect || !image) {
        LogError("Play",
                 ring ? "the ring \"" + ring->Path() + "\" needs an Image and a LayoutRect" : "no ring assigned");
        return;
    }
    ring->SetActive(true);
    rect->scale = {1.0f, 1.0f};
    image->color = Palette::WHITE;
    // Restarting loops begin again from the values just set, so every pulse starts small and opaque.
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*rect, kUniformScale, kPulseScale, kPulseSeconds).SetLoops(-1, LoopType::RESTART);
    tweens.To(*image, kImageAlpha, 0.0f, kPulseSeconds).SetLoops(-1, LoopType::RESTART);
}

void CircleEffect::Stop() {
    if (!isPlay) return;
    // With isPlay false, OnFrame no longer brings the ring back when the setting changes.
    isPlay = false;
    held = false;
    Still();
}

void CircleEffect::Still() {
    GameObject* ring = circleEffect.Get();
    if (!ring) return;  // the ring went away, and its tweens with it
    TweenEngine& tweens = GetWorld().Tweens();
    // The loops have no end of their own, so hiding the ring is not enough: they are killed here,
    // before another Pulse adds new ones.
    if (auto* rect = ring->GetComponent<LayoutRect>()) tweens.Kill(*rect);
    if (auto* image = ring->GetComponent<Image>()) tweens.Kill(*image);
    ring->SetActive(false);
}

void CircleEffect::Reflect(TypeBuilder<CircleEffect>& type) {
    type.Field("circleEffect", &CircleEffect::circleEffect)
        .Method("Play", &CircleEffect::Play)
        .Method("Stop", &CircleEffect::Stop);
}

}  // namespace qd
