#pragma once
// Pointer and key input for a World. Events are queued as they arrive and dispatched in the
// frame's input phase (InputRouter::Process), so they reach the game at a defined point.
//
// A click is a press and a release on the same button (or pointer trigger). A press goes to the
// topmost object under the point that takes presses: an active raycast-target image whose opacity
// groups above all block input. The button it belongs to is the nearest Button or
// PointerClickTrigger on it or above it. Inactive, non-interactable or covered buttons do not
// fire. A drag or the wheel anywhere inside a scroll view scrolls it, over its blank parts too
// (there the press lands on what is behind the list, such as the popup that holds it).
// Escape and the Android back key both arrive as the key "back". Typed and composed text goes to
// the focused TextEntry, if any.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/services/InputEvent.h"

namespace qd {

class FocusNavigator;
class GameObject;
class World;

class InputRouter {
public:
    explicit InputRouter(World& target);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    /// The world this routes to (its canvas is the one event positions are in).
    World& GetWorld() const { return world; }

    void Queue(InputEvent event) { queue.push_back(std::move(event)); }
    /// Dispatches what was queued (the app sets this as the World's input phase).
    void Process();

    /// The topmost object at `canvasPoint` that takes a press, or null.
    GameObject* HitTest(Vec2 canvasPoint) const;
    /// Why a click on the button or trigger at `object` would not land now; empty when it would.
    /// Reasons: "inactive", "not interactable", "covered by <path>", "no button".
    std::string ClickBlocker(GameObject& object) const;
    /// Clicks it as a player would (press and release at its centre); false with the reason.
    bool Click(GameObject& object, std::string& error);

    /// A key as a player presses it (the input phase calls it for queued keys): the focus first,
    /// then the key handlers (KeyHandlers).
    bool PressKey(std::string_view key, bool fromPad = false);

    /// The keyboard and gamepad focus over this router's world.
    FocusNavigator& Focus() { return *focus; }

private:
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void Wheel(Vec2 p, float notches);

    World& world;
    std::unique_ptr<FocusNavigator> focus;
    std::vector<InputEvent> queue;
    Ref<GameObject> pressed;   // the button or trigger object under the press
    Ref<GameObject> dragging;  // the scroll view being dragged
    Vec2 pressAt;
    Vec2 lastAt;
    bool dragged = false;
    bool down = false;  // a pointer is pressed (between POINTER_DOWN and POINTER_UP)
};

}  // namespace qd
