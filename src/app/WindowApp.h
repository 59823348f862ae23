#pragma once
// `quizdeck`: the game in a window (540 x 960 unless --size says otherwise), played with the
// mouse or touch; Escape and the Android back key arrive as the key "back". Real time drives the
// frames; while the window is minimized, hidden or out of focus the game pauses (no frames, sound
// paused) and resumes without a jump in time. A frame is drawn only when something drawn changed;
// a still screen waits for the next event or the next due tween or timer.

#include <string>

namespace qd {

class GameSession;

class WindowApp {
public:
    /// Exit code: 0 when the window was closed, 1 when no window could be opened (no display).
    static int Run(GameSession& session);
    /// Tells the player why the game cannot start, in a message box when there is a display.
    static void ShowError(const std::string& message);
};

}  // namespace qd
