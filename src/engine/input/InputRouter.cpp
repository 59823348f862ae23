#include "engine/input/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/FocusNavigator.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ListLayout.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextEntry.h"

namespace qd {
namespace {

// How far (canvas units) a pointer may wander from its press before the press becomes a drag
// of the scroll view under it. Below this a shaky finger still clicks.
constexpr float kDragThreshold = 20.0f;

bool IsButtonObject(const GameObject& object) {
    return object.GetComponent<Button>() != nullptr || object.GetComponent<PointerClickTrigger>() != nullptr;
}

/// The nearest object at or above `object` that carries a Button or a PointerClickTrigger.
GameObject* ButtonObjectOf(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (IsButtonObject(*o)) return o;
    }
    return nullptr;
}

GameObject* ScrollViewObjectOf(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (o->GetComponent<ScrollView>()) return o;
    }
    return nullptr;
}

/// False when an opacity group at or above `object` lets presses through (nothing there takes them).
bool ReachesInput(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (const auto* group = o->GetComponent<OpacityGroup>(); group && !group->blocksInput) return false;
    }
    return true;
}

/// The scroll view a drag or the wheel at `p` moves: the one the object hit lies in; otherwise the
/// topmost one around `p` that is drawn above the object hit. The blank parts of a list have
/// nothing that takes presses, so the press lands on what is behind them (the popup holding the
/// list), and the list must still scroll there.
GameObject* ScrollViewAt(const World& world, GameObject* hit, Vec2 p) {
    if (GameObject* view = ScrollViewObjectOf(hit)) return view;
    GameObject* found = nullptr;
    bool aboveHit = hit == nullptr;  // depth-first sibling order is draw order
    world.ForEachObject([&](GameObject& o) {
        if (&o == hit) {
            aboveHit = true;
            return;
        }
        if (!aboveHit || !o.GetComponent<ScrollView>() || !o.ActiveInHierarchy()) return;
        if (LayoutRect::Contains(o, p) && ReachesInput(o)) found = &o;
    });
    return found;
}

bool TakesPress(const GameObject& object, Vec2 p) {
    bool takes = false;
    object.ForEachComponent<Image>([&](const Image& image) {
        takes = takes || (image.raycastTarget && LayoutRect::Contains(object, p, image.insetMin, image.insetMax));
    });
    return takes;
}

/// The children [first, end) of a ListLayout's object that can lie under the canvas point `p`.
bool RowsAt(const GameObject& object, Vec2 p, std::size_t& first, std::size_t& end) {
    const auto* layout = object.GetComponent<ListLayout>();
    if (!layout) return false;
    const Placement placement = LayoutRect::PlacementOf(object);
    Affine toOwn;
    if (!placement.toCanvas.Invert(toOwn)) return false;
    const Vec2 q = toOwn.Apply(p);
    if (!std::isfinite(q.y)) return false;
    return layout->ChildrenInBand(placement.size, q.y, q.y, first, end);
}

// Reverse draw order: later siblings are drawn over earlier ones and children over their parent,
// so they are asked first.
GameObject* HitIn(GameObject& object, Vec2 p) {
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return nullptr;
    if (const auto* group = object.GetComponent<OpacityGroup>(); group && !group->blocksInput) return nullptr;
    // A scroll view clips its children: nothing of its content outside its rectangle is there to press.
    const bool clipped = object.GetComponent<ScrollView>() && !LayoutRect::Contains(object, p);
    if (!clipped) {
        // A long list tells by its own arithmetic which rows can be under the point: the others
        // are not even drawn, and a press should not visit them all.
        std::size_t first = 0, end = 0;
        if (RowsAt(object, p, first, end)) {
            for (std::size_t i = end; i-- > first;) {
                if (GameObject* child = object.Child(i))
                    if (GameObject* hit = HitIn(*child, p)) return hit;
            }
            return TakesPress(object, p) ? &object : nullptr;
        }
        // Last drawn is on top: try the children from the last one back.
        std::vector<GameObject*> children;
        object.ForEachChild([&](GameObject& child) { children.push_back(&child); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (GameObject* hit = HitIn(**it, p)) return hit;
        }
    }
    return TakesPress(object, p) ? &object : nullptr;
}

void SetPressedLook(GameObject* buttonObject, bool pressed) {
    if (!buttonObject) return;
    if (Button* button = buttonObject->GetComponent<Button>()) button->pressed = pressed;
}

/// Runs the click of whatever is on `buttonObject`: an interactable Button, a trigger.
void FireClick(GameObject& buttonObject) {
    Ref<GameObject> keep(buttonObject);
    if (Button* button = buttonObject.GetComponent<Button>(); button && button->IsInteractable()) button->Click();
    // The button's click may have hidden or destroyed the object; a trigger on it is then gone too.
    if (!keep || !keep->ActiveInHierarchy()) return;
    if (PointerClickTrigger* trigger = keep->GetComponent<PointerClickTrigger>()) trigger->Click();
}

}  // namespace

InputRouter::InputRouter(World& target) : world(target), focus(std::make_unique<FocusNavigator>(*this)) {}

InputRouter::~InputRouter() = default;

bool InputRouter::PressKey(std::string_view key, bool fromPad) {
    if (focus->HandleKey(key, fromPad)) return true;
    return KeyHandlers::Dispatch(key);
}

void InputRouter::Process() {
    std::vector<InputEvent> events;
    events.swap(queue);  // events queued by handlers wait for the next frame
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::POINTER_DOWN:
                focus->PointerUsed();
                PointerDown(e.position);
                break;
            case InputEvent::Kind::POINTER_MOVE:
                PointerMove(e.position);
                break;
            case InputEvent::Kind::POINTER_UP:
                PointerUp(e.position);
                break;
            case InputEvent::Kind::WHEEL:
                Wheel(e.position, e.wheel);
                break;
            case InputEvent::Kind::KEY:
                PressKey(e.key, e.pad);
                break;
            case InputEvent::Kind::TEXT:
                if (TextEntry* entry = TextEntry::Focused()) entry->InsertText(e.key);
                break;
            case InputEvent::Kind::COMPOSITION:
                if (TextEntry* entry = TextEntry::Focused()) entry->SetComposition(e.key);
                break;
        }
    }
    focus->Update();
}

GameObject* InputRouter::HitTest(Vec2 canvasPoint) const {
    std::vector<GameObject*> roots = world.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (GameObject* hit = HitIn(**it, canvasPoint)) return hit;
    }
    return nullptr;
}

std::string InputRouter::ClickBlocker(GameObject& object) const {
    if (!object.IsAlive() || !IsButtonObject(object)) return "no button";
    if (!object.ActiveInHierarchy()) return "inactive";
    if (const Button* button = object.GetComponent<Button>(); button && !button->IsInteractable())
        return "not interactable";
    const Vec2 centre = LayoutRect::CanvasBounds(object).Center();
    GameObject* hit = HitTest(centre);
    if (!hit) {
        if (GameObject* view = ScrollViewObjectOf(object.Parent()); view && !LayoutRect::Contains(*view, centre)) {
            return "scrolled out of view in " + view->Path();
        }
        return "nothing at its centre takes the press (no raycast-target image)";
    }
    // A press lands on the nearest button above what was hit: a nested button inside this one
    // takes the press for itself, just as a cover in front does.
    if (ButtonObjectOf(hit) != &object) return "covered by " + hit->Path();
    return {};
}

bool InputRouter::Click(GameObject& object, std::string& error) {
    error = ClickBlocker(object);
    if (!error.empty()) return false;
    const Vec2 centre = LayoutRect::CanvasBounds(object).Center();
    PointerDown(centre);
    PointerUp(centre);
    return true;
}

void InputRouter::PointerDown(Vec2 p) {
    // A press without a release before it (a lost event): forget the old one without clicking.
    SetPressedLook(pressed.Get(), false);
    GameObject* hit = HitTest(p);
    GameObject* buttonObject = ButtonObjectOf(hit);
    pressed = buttonObject;
    SetPressedLook(buttonObject, true);
    dragging = ScrollViewAt(world, hit, p);
    pressAt = p;
    lastAt = p;
    dragged = false;
    down = true;
}

void InputRouter::PointerMove(Vec2 p) {
    if (!down) return;
    Vec2 from = lastAt;
    lastAt = p;
    if (GameObject* view = dragging.Get(); view && !dragged) {
        const Vec2 d = p - pressAt;
        if (std::sqrt(d.x * d.x + d.y * d.y) > kDragThreshold) {
            dragged = true;
            SetPressedLook(pressed.Get(), false);
            pressed.Reset();
            from = pressAt;  // the content follows the finger from where it went down
        }
    }
    if (dragged) {
        GameObject* view = dragging.Get();
        ScrollView* scroll = view ? view->GetComponent<ScrollView>() : nullptr;
        if (!scroll) return;
        // The view may be scaled or rotated: scroll by the movement in its own layout units.
        Affine toLocal;
        if (!LayoutRect::PlacementOf(*view).toCanvas.Invert(toLocal)) return;
        const float dy = toLocal.Apply(p).y - toLocal.Apply(from).y;
        if (dy != 0.0f) scroll->ScrollBy(dy);
        return;
    }
    if (GameObject* buttonObject = pressed.Get())
        SetPressedLook(buttonObject, ButtonObjectOf(HitTest(p)) == buttonObject);
}

void InputRouter::PointerUp(Vec2 p) {
    if (!down) return;
    PointerMove(p);
    down = false;
    dragging.Reset();
    GameObject* buttonObject = pressed.Get();
    pressed.Reset();
    if (!buttonObject) return;
    SetPressedLook(buttonObject, false);
    if (dragged || !buttonObject->ActiveInHierarchy()) return;
    if (ButtonObjectOf(HitTest(p)) == buttonObject) FireClick(*buttonObject);
}

void InputRouter::Wheel(Vec2 p, float notches) {
    GameObject* view = ScrollViewAt(world, HitTest(p), p);
    if (!view) return;
    ScrollView* scroll = view->GetComponent<ScrollView>();
    // Positive notches turn the wheel away from the user, which brings earlier content into view.
    scroll->ScrollBy(-notches * scroll->wheelStep);
}

}  // namespace qd
