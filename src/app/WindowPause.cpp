#include "app/WindowPause.h"

#include <SDL.h>

namespace qd {

void WindowPause::OnWindowEvent(std::uint8_t event, bool hasFocus) {
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden = false;
            // Mapped again: some window managers hand back the focus without a focus event, so trust
            // whether the window has it rather than wait for an event that may never come.
            if (hasFocus) unfocused = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (hasFocus) unfocused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused = false;
            break;
        default:
            break;
    }
}

void WindowPause::OnAppEvent(std::uint32_t type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            break;
        default:
            break;
    }
}

}  // namespace qd
