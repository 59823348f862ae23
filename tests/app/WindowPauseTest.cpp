// Which window events pause the windowed game and which resume it, as sequences a desktop sends:
// after each event the game is paused or not, and a window mapped again plays on as soon as it is
// shown with the focus, whether or not a focus event follows.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/WindowPause.h"

namespace qd {
namespace {

struct Step {
    std::uint32_t type;   // SDL_WINDOWEVENT or an SDL_APP_* event
    std::uint8_t window;  // the SDL_WINDOWEVENT_* id for a window event
    bool hasFocus;        // what SDL says about the keyboard focus at that event
    bool paused;          // expected after it
};

constexpr std::uint32_t W = SDL_WINDOWEVENT;

TEST(WindowPauseTest, SequencesOfWindowEvents) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // X11 sends hidden+minimized on unmap and shown+restored on map; here the window manager
        // gives the focus back without a focus event.
        {"unmapped and mapped, focus handed back silently",
         {{W, SDL_WINDOWEVENT_HIDDEN, true, true},
          {W, SDL_WINDOWEVENT_MINIMIZED, true, true},
          {W, SDL_WINDOWEVENT_FOCUS_LOST, false, true},
          {W, SDL_WINDOWEVENT_SHOWN, true, true},
          {W, SDL_WINDOWEVENT_RESTORED, true, false}}},
        {"unmapped and mapped, focus event after",
         {{W, SDL_WINDOWEVENT_FOCUS_LOST, false, true},
          {W, SDL_WINDOWEVENT_HIDDEN, false, true},
          {W, SDL_WINDOWEVENT_MINIMIZED, false, true},
          {W, SDL_WINDOWEVENT_SHOWN, false, true},
          {W, SDL_WINDOWEVENT_RESTORED, false, true},
          {W, SDL_WINDOWEVENT_FOCUS_GAINED, true, false}}},
        {"shown again without the focus stays paused",
         {{W, SDL_WINDOWEVENT_HIDDEN, false, true},
          {W, SDL_WINDOWEVENT_FOCUS_LOST, false, true},
          {W, SDL_WINDOWEVENT_SHOWN, false, true},
          {W, SDL_WINDOWEVENT_EXPOSED, false, true}}},
        {"focus gained while hidden waits for the window to show",
         {{W, SDL_WINDOWEVENT_HIDDEN, false, true},
          {W, SDL_WINDOWEVENT_FOCUS_GAINED, true, true},
          {W, SDL_WINDOWEVENT_SHOWN, true, false}}},
        {"uncovered with the focus",
         {{W, SDL_WINDOWEVENT_FOCUS_LOST, false, true}, {W, SDL_WINDOWEVENT_EXPOSED, true, false}}},
        {"minimized, then maximized",
         {{W, SDL_WINDOWEVENT_MINIMIZED, true, true}, {W, SDL_WINDOWEVENT_MAXIMIZED, true, false}}},
        {"other window events change nothing",
         {{W, SDL_WINDOWEVENT_MOVED, false, false},
          {W, SDL_WINDOWEVENT_SIZE_CHANGED, false, false},
          {W, SDL_WINDOWEVENT_LEAVE, false, false}}},
        {"the system's background",
         {{SDL_APP_WILLENTERBACKGROUND, 0, true, true},
          {SDL_APP_DIDENTERBACKGROUND, 0, true, true},
          {W, SDL_WINDOWEVENT_FOCUS_GAINED, true, true},
          {SDL_APP_DIDENTERFOREGROUND, 0, true, false}}},
    };
    for (const Case& c : cases) {
        WindowPause pause;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.type == W)
                pause.OnWindowEvent(s.window, s.hasFocus);
            else
                pause.OnAppEvent(s.type);
            EXPECT_EQ(pause.Paused(), s.paused) << c.name << ", after step " << i;
        }
    }
}

}  // namespace
}  // namespace qd
