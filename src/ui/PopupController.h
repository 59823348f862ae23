#pragma once
// The base of the menu's popups (levels, settings, shop). A popup lives in the menu screen for
// the whole run: Show slides it up from below the screen, Hide slides it back down and switches
// it off. Its rectangle has no offsets, so its anchors alone place it: shown it covers the full
// width and the lower 95 % of the height, hidden it lies just below the visible area.
//
// The creation step hides it at once, through the same Hide but without the close sound (a game
// starting would otherwise sound every popup's close in its first frame): a popup is off and
// below the screen after creation.
//
// NOTE: Show and Hide first stop the slide that is running, so a Show during a Hide's slide
// leaves the popup shown (the Hide's switch-off never comes). Showing a shown popup restarts its
// slide toward where it is already and changes nothing visible.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

class PopupController : public Component {
    QD_COMPONENT(PopupController)
public:
    /// Played once whenever the popup hides.
    AudioClip closeFX;

    /// Switches the popup on and slides it up (0.4 s); returns the popup, which the main menu
    /// keeps as the open one.
    virtual PopupController* Show();
    /// Plays the close sound and slides the popup down (0.4 s) before switching it off, or puts
    /// it there and switches it off at once.
    virtual void Hide(bool animated);

    static void Reflect(TypeBuilder<PopupController>& type);

protected:
    /// Finds the rectangle, opacity group and audio player on the popup's own object, clears the
    /// rectangle's offsets and hides the popup. Subclasses that override it call this first.
    void OnCreate() override;

    /// Found on the popup's own object at creation.
    Ref<LayoutRect> layoutRect;
    Ref<OpacityGroup> opacityGroup;
    Ref<AudioPlayer> audioPlayer;

private:
    void StopSlide();

    bool creating = false;  // the creation step's hide is silent
};

}  // namespace qd
