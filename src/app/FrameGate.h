#pragma once
// When a window's next frame is needed. While something drawn changes, at once; while nothing
// does, when a tween or delayed call is next due, at most an idle gap away (a frame step waiting
// for something outside the game, a sound ending or a file picked, sees it soon); and once running
// tweens have changed nothing on screen for a while, as a pulse covered by a popup, they are not
// waited for either, only their ends. An event needs a frame at once.

namespace qd {

class TweenEngine;

class FrameGate {
public:
    /// A screen where nothing moves still gets a frame this often.
    static constexpr double kIdleSeconds = 0.1;
    /// How long running tweens must have shown nothing before they no longer keep every frame:
    /// long enough that a fade starting from nothing shows before, so no animation in view waits.
    static constexpr double kUnseenSeconds = 0.5;

    /// An event arrived (input, the window, the system).
    void Woken() { woken = true; }
    /// A frame ran at `now` (seconds on any steady clock); `drew` when it changed the screen.
    void Framed(bool drew, double now);
    /// Seconds from the last frame to the next one, at least `minFrame`.
    double Gap(const TweenEngine& tweens, float timeScale, double minFrame) const;

private:
    bool drew = true;  // the last frame changed the screen: more may follow at once
    bool woken = false;
    double quietSince = 0.0;  // the last frame that changed the screen or followed an event
    double lastFrame = 0.0;
};

}  // namespace qd
