#pragma once
// One pointer, wheel, key or text event as a platform delivers it, before any routing: the window's
// and the page's input make these, the input router dispatches them.

#include <string>

#include "engine/core/Math.h"

namespace qd {

struct InputEvent {
    enum class Kind { POINTER_DOWN, POINTER_MOVE, POINTER_UP, WHEEL, KEY, TEXT, COMPOSITION };
    Kind kind = Kind::POINTER_DOWN;
    Vec2 position;    ///< canvas units, lower-left origin
    float wheel = 0;  ///< notches, positive away from the user (scrolls content down)
    /// KEY: "back", "enter", "1".."4", "backspace", ...; TEXT: committed UTF-8 for the focused
    /// text entry; COMPOSITION: the text an input method is composing (empty: none).
    std::string key;
    bool pad = false;  ///< KEY: it came from a gamepad's button or stick
};

}  // namespace qd
