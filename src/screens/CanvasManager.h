#pragma once
// The root of the game's screens ("/Canvas Manager"): it keeps exactly one of the menu screen
// and the stage screen active, and plays the background music. Every switch first lets the
// screen being left finish its way out (a completion callback), then swaps the two roots.
//
// The start step enters the menu whatever the scene's authored states of the two roots, then
// checks the music setting, in that order and in the same step.
//
// Lifetime: lives for the whole run, as do the two screens it switches; it trusts the authored
// roots to carry their controllers and logs an error, doing nothing, when one does not.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/AudioPlayer.h"

namespace qd {

class MainCanvasController;
class GameCanvasController;
class SlideGameCanvasController;

class CanvasManager : public Component {
    QD_COMPONENT(CanvasManager)
public:
    using DidFinishedStopCanvas = std::function<void()>;

    /// The menu screen's root ("/Main Canvas").
    Ref<GameObject> mainCanvas;
    /// The stage screen's root ("/Game Canvas").
    Ref<GameObject> gameCanvas;
    /// The practice screen's root ("/Slide Canvas"); a scene may go without one.
    Ref<GameObject> slideCanvas;
    /// Taken from the roots at creation.
    Ref<MainCanvasController> mainCanvasController;
    Ref<GameCanvasController> gameCanvasController;
    Ref<SlideGameCanvasController> slideCanvasController;
    /// The background music player: authored (the music object under the manager), else the one
    /// on the manager's own object. One player, so one track at a time.
    Ref<AudioPlayer> audioPlayer;

    /// Opens the zero-based stage `levelIndex`: the saved stage fades the menu's dim panel in
    /// (0.4 s) before the swap, a cleared stage shows it at once and swaps 0.4 s later.
    void ShowGame(int levelIndex);
    /// Opens a practice run: the menu's dim panel fades in (0.4 s), then the practice screen
    /// replaces the menu and starts.
    void ShowSlide();
    /// Swaps back to the menu (from the stage or the practice screen) in the same step and starts
    /// the menu's return.
    /// Virtual so that screen tests can stand in for the manager.
    virtual void ShowMain();
    /// Starts (from the top) or stops the music from the saved setting.
    void CheckBGM();
    /// For a music switch in the scene: plays only when `isOn` and the saved setting allow it.
    void SetBGM(bool isOn);

    static void Reflect(TypeBuilder<CanvasManager>& type);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    /// Gives the stage and practice screens their way back to the menu (this manager's ShowMain).
    void HandOverWayBack();
    /// Both controllers present, or an error naming `operation` in the log.
    bool HasScreens(const char* operation) const;
};

}  // namespace qd
