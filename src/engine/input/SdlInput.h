#pragma once
// What the player does on an SDL window or page, as the game's input events: the left mouse button
// and its drags, one finger at a time, the wheel, the keys the game knows, typed and composed
// text, and game controllers (plugged in at any time): the D-pad and the left stick move the
// focus ("up", "down", "left", "right"), A is "enter", B is "back". The window and the browser page
// share it, so a key means the same on both.

#include <SDL.h>

#include "engine/input/InputRouter.h"

namespace qd {

class Renderer;

class SdlInput {
public:
    /// `renderer` maps window pixels to the canvas; both must outlive this.
    SdlInput(InputRouter& router, const Renderer& view);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Queues what `e` means to the game. False when it is no input event (window, quit, ...).
    bool Translate(const SDL_Event& e);

    /// The game's name of a key press ("back", "enter", "1".."4", editing keys), or null.
    static const char* KeyName(const SDL_KeyboardEvent& k);
    /// The key a controller's button means ("enter", "back", "up", ...), or null.
    static const char* PadName(Uint8 button);

    /// A stick held over: its direction again now and then. Call once a frame.
    void Repeat();

private:
    using Kind = InputEvent::Kind;

    /// A window pixel in the units of the world's canvas as it is now.
    Vec2 ToCanvas(float px, float py) const;
    void Pointer(Kind kind, float px, float py);
    void Finger(Kind kind, const SDL_TouchFingerEvent& f);
    void PadKey(const char* key);
    void Stick(const SDL_ControllerAxisEvent& a);

    InputRouter& input;
    const Renderer& renderer;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    bool controllers = false;    // the controller subsystem is up
    int stickX = 0, stickY = 0;  // the left stick's direction: -1, 0 or 1 on each axis
    const char* stickKey = nullptr;
    Uint32 stickNext = 0;  // when a held stick sends its key again (SDL ticks)
};

}  // namespace qd
