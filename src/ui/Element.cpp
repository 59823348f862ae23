/*
 * Keeps two things in step: the opacity group's alpha and the object's active switch. Show
 * switches the object on before it raises the alpha, and Hide switches it off only after the alpha
 * has reached 0. The active switch doubles as the state both methods test first.
 */
#include "ui/Element.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {

void Element::OnCreate() {
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    layoutRect = Owner().GetComponent<LayoutRect>();
    if (!opacityGroup) LogError("the object has no OpacityGroup");
    Hide(0.0f);
    // An element authored switched off is hidden already, and Hide leaves it alone; it must still
    // start transparent, or its first Show would have nothing to fade in from.
    if (opacityGroup) opacityGroup->alpha = 0.0f;
}

void Element::Show(float duration, Ease ease, DidFinishedAction callback) {
    if (Owner().ActiveSelf()) return;
    Owner().SetActive(true);
    // The object is already on at this point, so without an opacity group it appears unfaded and
    // the callback is dropped.
    if (!opacityGroup) {
        LogError("Show", "no OpacityGroup to fade");
        return;
    }
    if (duration > 0.0f) {
        Tween& fade = GetWorld().Tweens().To(*opacityGroup, kOpacity, 1.0f, duration).SetEase(ease).SetLink(*this);
        if (callback) fade.OnComplete(std::move(callback));
        return;
    }
    opacityGroup->alpha = 1.0f;
    if (callback) callback();
}

void Element::Hide(float duration, DidFinishedAction callback) {
    if (!Owner().ActiveSelf()) return;
    if (!opacityGroup) {
        LogError("Hide", "no OpacityGroup to fade");
        return;
    }
    if (duration > 0.0f) {
        GetWorld()
            .Tweens()
            .To(*opacityGroup, kOpacity, 0.0f, duration)
            .SetLink(*this)
            .OnComplete([this, done = std::move(callback)] {
                // The switch-off comes before the callback, so a callback that calls Show on this
                // element finds it inactive and is not ignored.
                Owner().SetActive(false);
                if (done) done();
            });
        return;
    }
    opacityGroup->alpha = 0.0f;
    Owner().SetActive(false);
    if (callback) callback();
}

}  // namespace qd
