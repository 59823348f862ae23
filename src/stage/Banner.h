#pragma once
// What the stage's two banners, the level banner and the stage-clear banner, move alike: an
// opacity group on the banner's own object that starts transparent, springs in and is pulled out.
// The banners are made and destroyed by the stage screen; a banner never destroys itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

class Tween;

class Banner : public Component {
protected:
    /// Finds the opacity group (logged when missing) and makes it transparent. Overrides run this
    /// first.
    void OnCreate() override;
    /// Fades in over `seconds`, overshooting on the way (OUT_BACK). Needs canvasGroup.
    Tween& FadeIn(float seconds);
    /// Fades out over `seconds`, pulling back first (IN_BACK). Needs canvasGroup.
    Tween& FadeOut(float seconds);

    Ref<OpacityGroup> canvasGroup;
};

}  // namespace qd
