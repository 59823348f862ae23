#pragma once
// What the screen in front says, for a screen reader: its texts and its buttons in reading order,
// each button with its label and whether it can be pressed now. The page builds an accessible
// copy of the canvas from it (web/pre.js); the driver's "mirror" answers it.
//
// The screen in front begins at the last object drawn that covers the whole canvas and takes
// presses (a screen's background, a popup's backdrop): what lies under it is hidden from sight
// and from presses alike. Of what is drawn from there on, the mirror keeps what can be seen:
// active, not faded out, on the screen and inside the list that shows it. A text inside a button
// is that button's label; a FocusHint's labelWord names a button that has none.
//
// Description() is rebuilt from the scene each time it is asked for; Changed() answers it only
// when it differs from the last answer, so the page is told only when the screen changes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class InputRouter;

struct MirrorItem {
    bool button = false;
    std::string text;  ///< a text, or a button's label
    std::string id;    ///< a button's id for Press ("index.generation" of its object)
    bool enabled = false;
};

class ScreenMirror {
public:
    explicit ScreenMirror(InputRouter& router) : input(router) {}

    std::vector<MirrorItem> Describe() const;
    /// `items` as JSON: [{"text": T}, {"button": LABEL, "id": ID, "enabled": B}, ...].
    static std::string ToJson(const std::vector<MirrorItem>& items);
    /// The description's JSON when it differs from what the last call answered.
    std::optional<std::string> Changed();
    /// Presses the mirrored button `id` as a pointer would; false with the reason.
    bool Press(std::string_view id, std::string& error);

private:
    InputRouter& input;
    std::string last;
};

}  // namespace qd
