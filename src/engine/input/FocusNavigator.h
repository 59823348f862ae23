#pragma once
// The keyboard and gamepad focus: which button of the screen in front a key or a pad presses.
//
// The focus goes only to a button a press would reach now (InputRouter::ClickBlocker has nothing
// against it, its centre is on the screen): so the buttons of a popup's backdrop, of a screen
// under a popup and of a list scrolled out of view are never focused, and nobody has to say what
// the screen in front is. A button that covers the whole screen (a backdrop that closes what lies
// over it) is never focused either.
//
// Keys: "tab" / "backtab" go to the next / previous in focus order (reading order: top to bottom,
// then left to right; FocusHint moves a button within it), the arrows to the nearest in that
// direction, "enter" and "space" press the focused button. Every key falls through to the key
// handlers when the focus does nothing with it, and none is taken while a text entry has the focus.
//
// The ring shows where the focus is; it appears once a key or a pad moves or presses the focus,
// and a pointer's press hides it. While it shows, "enter" presses the focused button first (before
// any screen's own "enter"); while hidden, "enter" keeps the screen's meaning.
//
// When the focused button gets covered (a popup opened over it) it is remembered and the focus
// moves to the new screen; when that screen goes and the remembered button can be pressed again,
// the focus goes back to it. A button that only becomes unusable (inert, hidden) hands the focus to
// the nearest usable one.
//
// The ring is an ordinary scene object ("Focus Ring", a root drawn last) made the first time it
// shows: two rounded outlines, dark outside and white inside, so that one of them stands out
// against any background at 3:1 or more.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Object.h"

namespace qd {

class GameObject;
class InputRouter;

/// One thing to put in reading order: where it is on the canvas and the order a scene gave it.
struct ReadingItem {
    Rect bounds;
    int order = 0;
    std::size_t index = 0;  ///< the caller's own index, carried through the sort
};

/// Sorts `items` by order, then in reading order: rows from the top down (things whose vertical
/// centres lie within half the smaller height of each other share a row), left to right in a row.
void SortInReadingOrder(std::vector<ReadingItem>& items);

class FocusNavigator {
public:
    explicit FocusNavigator(InputRouter& router) : input(router) {}

    /// Every button a press would reach now, in focus order.
    std::vector<GameObject*> Targets() const;
    /// Whether `object` is a button the focus may go to now.
    bool IsTarget(GameObject& object) const;

    /// A key for the focus; true when it took it. `fromPad`: the key came from a gamepad, which
    /// shows the ring whatever it does.
    bool HandleKey(std::string_view key, bool fromPad = false);
    /// A pointer was pressed: the ring hides (the focus stays where it is for the next key).
    void PointerUsed();
    /// Once a frame: keeps the focus on a usable button and the ring on it.
    void Update();

    GameObject* Focused() const { return focused.Get(); }
    bool RingShown() const { return ringShown; }
    /// Moves the focus to `object` (null: nowhere); the ring follows when it shows.
    void Focus(GameObject* object);

private:
    /// Adds the targets in and under `object`, in sibling order.
    void Collect(GameObject& object, std::vector<GameObject*>& found) const;
    GameObject* Move(std::string_view direction) const;
    GameObject* Step(int by) const;
    GameObject* Nearest(Vec2 from) const;
    /// Puts the focus where it belongs when it is on nothing usable.
    void Recover();
    void ShowRing();
    void PlaceRing();

    InputRouter& input;
    Ref<GameObject> focused;
    Ref<GameObject> ring;
    std::vector<Ref<GameObject>> covered;  // focused buttons a newer screen covered, oldest first
    Vec2 lastAt;                           // the centre of the last focused button
    bool ringShown = false;
    int waited = 0;  // frames spent waiting for a covered button to come back
};

}  // namespace qd
