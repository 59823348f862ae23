#pragma once
// Whether the windowed game is paused: while its window is minimized, hidden (unmapped), without
// the keyboard focus, or sent to the background by the system. Fed the window's SDL events; kept
// apart from the event loop so that its rules hold without a display.

#include <cstdint>

namespace qd {

class WindowPause {
public:
    /// An SDL_WINDOWEVENT_* of the game's window; `hasFocus`: the window holds the keyboard focus
    /// now, as SDL tells it at this event.
    void OnWindowEvent(std::uint8_t event, bool hasFocus);
    /// An SDL_APP_* event (the system moving the game to the background or back).
    void OnAppEvent(std::uint32_t type);

    bool Paused() const { return minimized || hidden || unfocused || background; }

private:
    bool minimized = false, hidden = false, unfocused = false, background = false;
};

}  // namespace qd
