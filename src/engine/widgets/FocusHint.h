#pragma once
// What a scene says about one button's place among the keyboard and gamepad focus, where the
// reading order the focus finds by itself is not the right one. Without it a button is focused in
// reading order (top to bottom, then left to right) and announced by the texts inside it.
//
// `order` moves the button ahead of (negative) or after (positive) the others of its screen; the
// buttons of one order keep their reading order. A button after the others never takes the focus
// by itself (when a screen opens, or its focused neighbour goes inert): only a key moves it there. `skip` keeps it out of the focus altogether (a
// backdrop that closes what lies over it). `labelWord`, when not 0, is the word a screen reader
// says for a button that shows no text of its own (an icon).

#include "engine/core/Component.h"

namespace qd {

class FocusHint : public Component {
    QD_COMPONENT(FocusHint)
public:
    int order = 0;
    bool skip = false;
    int labelWord = 0;
};

}  // namespace qd
