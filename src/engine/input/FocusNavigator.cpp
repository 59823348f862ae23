#include "engine/input/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FocusHint.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ListLayout.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextEntry.h"

namespace qd {
namespace {

// How long (frames) the focus waits for a covered button to be pressable again before it takes
// another one: a closing popup's backdrop fades for a moment after the popup has gone.
constexpr int kWaitForCovered = 30;
// The ring's bands, in canvas units, around the focused button's rectangle.
constexpr float kRingGap = 6.0f;
constexpr float kOuterBand = 6.0f;
constexpr float kInnerBand = 10.0f;

bool CarriesButton(const GameObject& object) {
    return object.GetComponent<Button>() != nullptr || object.GetComponent<PointerClickTrigger>() != nullptr;
}

const FocusHint* HintOf(const GameObject& object) { return object.GetComponent<FocusHint>(); }

bool KeyOnly(const GameObject& object) {
    const FocusHint* hint = HintOf(object);
    return hint && hint->order > 0;
}

/// The centre is inside every scroll view the object lies in (a cheap test before the hit test).
bool InsideItsScrollViews(const GameObject& object, Vec2 centre) {
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) {
        if (o->GetComponent<ScrollView>() && !LayoutRect::Contains(*o, centre)) return false;
    }
    return true;
}

Vec2 CentreOf(const GameObject& object) { return LayoutRect::CanvasBounds(object).Center(); }

ScrollView* ScrollViewAround(const GameObject* object) {
    for (const GameObject* o = object ? object->Parent() : nullptr; o; o = o->Parent()) {
        if (auto* view = const_cast<GameObject*>(o)->GetComponent<ScrollView>()) return view;
    }
    return nullptr;
}

/// The children [first, end) of `object` that can lie inside the scroll view around it, when it is
/// a view's content laid out by a ListLayout: a long list's rows out of view are never pressable,
/// and a key should not have to visit every one of them. False: every child is to be looked at.
bool ChildrenInView(const GameObject& object, std::size_t& first, std::size_t& end) {
    const GameObject* parent = object.Parent();
    const auto* view = parent ? parent->GetComponent<ScrollView>() : nullptr;
    const LayoutRect* content = view ? view->content.Get() : nullptr;
    const auto* layout = object.GetComponent<ListLayout>();
    if (!layout || !content || &content->Owner() != &object) return false;
    const Placement placement = LayoutRect::PlacementOf(object);
    Affine toContent;
    if (!placement.toCanvas.Invert(toContent)) return false;
    const Rect window = LayoutRect::CanvasBounds(*parent);
    const Vec2 corners[4] = {toContent.Apply({window.x, window.y}), toContent.Apply({window.x + window.w, window.y}),
                             toContent.Apply({window.x, window.y + window.h}),
                             toContent.Apply({window.x + window.w, window.y + window.h})};
    float bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& c : corners) {
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    if (!std::isfinite(bottom) || !std::isfinite(top)) return false;
    return layout->ChildrenInBand(placement.size, bottom, top, first, end);
}

/// Scrolls the view around `object` so that all of it shows, when it fits.
void ScrollIntoView(GameObject& object) {
    ScrollView* view = ScrollViewAround(&object);
    if (!view) return;
    const Rect window = LayoutRect::CanvasBounds(view->Owner());
    const Rect bounds = LayoutRect::CanvasBounds(object);
    if (bounds.h > window.h) return;
    // Canvas y grows upwards; a positive scroll moves the content up.
    if (bounds.y + bounds.h > window.y + window.h)
        view->ScrollBy(window.y + window.h - (bounds.y + bounds.h));
    else if (bounds.y < window.y)
        view->ScrollBy(window.y - bounds.y);
}

// How many wheel steps a key may scroll a list to bring its next button into view.
constexpr int kMaxScrollSteps = 8;

bool Navigates(std::string_view key) {
    return key == "tab" || key == "backtab" || key == "up" || key == "down" || key == "left" || key == "right";
}

}  // namespace

void SortInReadingOrder(std::vector<ReadingItem>& items) {
    // Top to bottom first (canvas y grows upwards), then rows are formed and sorted left to right.
    std::stable_sort(items.begin(), items.end(), [](const ReadingItem& a, const ReadingItem& b) {
        return a.bounds.Center().y > b.bounds.Center().y;
    });
    std::vector<ReadingItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t start = 0; start < items.size();) {
        std::size_t end = start + 1;
        const ReadingItem& first = items[start];
        while (end < items.size()) {
            const ReadingItem& next = items[end];
            const float tolerance = 0.5f * std::min(first.bounds.h, next.bounds.h);
            if (first.bounds.Center().y - next.bounds.Center().y > tolerance) break;
            ++end;
        }
        std::vector<ReadingItem> row(items.begin() + static_cast<std::ptrdiff_t>(start),
                                     items.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(row.begin(), row.end(),
                         [](const ReadingItem& a, const ReadingItem& b) { return a.bounds.x < b.bounds.x; });
        sorted.insert(sorted.end(), row.begin(), row.end());
        start = end;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReadingItem& a, const ReadingItem& b) { return a.order < b.order; });
    items = std::move(sorted);
}

bool FocusNavigator::IsTarget(GameObject& object) const {
    if (!object.IsAlive() || !object.ActiveInHierarchy() || !CarriesButton(object)) return false;
    if (const FocusHint* hint = HintOf(object); hint && hint->skip) return false;
    if (const Button* button = object.GetComponent<Button>(); button && !button->IsInteractable()) return false;
    const Rect bounds = LayoutRect::CanvasBounds(object);
    const Vec2 canvas = input.GetWorld().CanvasSize();
    const Vec2 centre = bounds.Center();
    if (centre.x < 0 || centre.y < 0 || centre.x > canvas.x || centre.y > canvas.y) return false;
    // A backdrop: pressing it closes what lies over it, which the focus offers by itself.
    if (bounds.x <= 0.5f && bounds.y <= 0.5f && bounds.w >= canvas.x - 1 && bounds.h >= canvas.y - 1) return false;
    if (!InsideItsScrollViews(object, centre)) return false;
    return input.ClickBlocker(object).empty();
}

void FocusNavigator::Collect(GameObject& object, std::vector<GameObject*>& found) const {
    if (!object.IsAlive() || !object.ActiveSelf()) return;
    if (CarriesButton(object) && IsTarget(object)) found.push_back(&object);
    std::size_t first = 0, end = 0;
    if (ChildrenInView(object, first, end)) {
        for (std::size_t i = first; i < end; ++i) {
            if (GameObject* child = object.Child(i)) Collect(*child, found);
        }
        return;
    }
    object.ForEachChild([&](GameObject& child) { Collect(child, found); });
}

std::vector<GameObject*> FocusNavigator::Targets() const {
    std::vector<GameObject*> found;
    for (GameObject* root : input.GetWorld().Roots()) Collect(*root, found);
    std::vector<ReadingItem> items;
    items.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FocusHint* hint = HintOf(*found[i]);
        items.push_back({LayoutRect::CanvasBounds(*found[i]), hint ? hint->order : 0, i});
    }
    SortInReadingOrder(items);
    std::vector<GameObject*> ordered;
    ordered.reserve(items.size());
    for (const ReadingItem& item : items) ordered.push_back(found[item.index]);
    return ordered;
}

GameObject* FocusNavigator::Step(int by) const {
    std::vector<GameObject*> targets = Targets();
    if (targets.empty()) return nullptr;
    auto at = std::find(targets.begin(), targets.end(), focused.Get());
    if (at == targets.end()) return by > 0 ? targets.front() : targets.back();
    const auto n = static_cast<std::ptrdiff_t>(targets.size());
    const std::ptrdiff_t i = ((at - targets.begin()) + by % n + n) % n;
    return targets[static_cast<std::size_t>(i)];
}

GameObject* FocusNavigator::Move(std::string_view direction) const {
    const Vec2 from = CentreOf(*focused.Get());
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : Targets()) {
        if (candidate == focused.Get()) continue;
        const Vec2 d = CentreOf(*candidate) - from;
        float along = 0, across = 0;
        if (direction == "up") along = d.y, across = d.x;
        if (direction == "down") along = -d.y, across = d.x;
        if (direction == "right") along = d.x, across = d.y;
        if (direction == "left") along = -d.x, across = d.y;
        if (along < 1.0f) continue;
        // Straight ahead wins over a nearer one off to the side.
        const float score = along + 2.0f * std::fabs(across);
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

GameObject* FocusNavigator::Nearest(Vec2 from) const {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* candidate : Targets()) {
        if (KeyOnly(*candidate)) continue;
        const Vec2 d = CentreOf(*candidate) - from;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

void FocusNavigator::Focus(GameObject* object) {
    focused = object;
    if (object) lastAt = CentreOf(*object);
    PlaceRing();
}

void FocusNavigator::Recover() {
    GameObject* now = focused.Get();
    if (now && IsTarget(*now)) {
        waited = 0;
        lastAt = CentreOf(*now);
        return;
    }
    const std::string blocker = now ? input.ClickBlocker(*now) : std::string();
    if (now && blocker.rfind("covered by ", 0) == 0) {
        std::erase_if(covered, [now](const Ref<GameObject>& r) { return r.Get() == now || !r; });
        covered.emplace_back(*now);
        focused.Reset();
        waited = 0;
        now = nullptr;
    }
    // An inert button on the screen hands the focus to its nearest neighbour, a key-only one
    // excepted; with none the focus waits for the screen's next button.
    if (now && now->ActiveInHierarchy() && blocker == "not interactable") {
        if (GameObject* near = Nearest(lastAt)) {
            Focus(near);
            return;
        }
        Focus(nullptr);
        now = nullptr;
    }
    // A screen that covered a focused button has gone: the focus goes back to that button.
    for (std::size_t i = covered.size(); i-- > 0;) {
        GameObject* earlier = covered[i].Get();
        if (!earlier) continue;
        if (IsTarget(*earlier)) {
            covered.resize(i);
            Focus(earlier);
            waited = 0;
            return;
        }
        if (earlier->ActiveInHierarchy() && waited < kWaitForCovered) {
            ++waited;
            return;
        }
        break;
    }
    std::erase_if(covered, [](const Ref<GameObject>& r) { return !r; });
    // Otherwise the new screen's first button takes it; a key-only button never by itself.
    for (GameObject* candidate : Targets()) {
        if (KeyOnly(*candidate)) continue;
        Focus(candidate);
        return;
    }
    Focus(nullptr);
}

bool FocusNavigator::HandleKey(std::string_view key, bool fromPad) {
    if (TextEntry::Focused()) return false;
    const bool navigation = Navigates(key);
    const bool press = key == "enter" || key == "space";
    if (!navigation && !press && !fromPad) return false;
    const bool wasShown = ringShown;
    if (navigation || fromPad || key == "space") ShowRing();
    GameObject* now = focused.Get();
    if (!now || !IsTarget(*now)) {
        Recover();
        now = focused.Get();
        if (!now) {
            // Nothing to focus: a key with a meaning of its own keeps it.
            if (navigation && !Targets().empty()) Focus(Step(key == "backtab" ? -1 : 1));
            return navigation && focused.Get() != nullptr;
        }
        if (navigation) return true;
    }
    if (navigation) {
        // The first key only shows where the focus is.
        if (!wasShown) return true;
        auto find = [&] { return key == "tab" ? Step(1) : key == "backtab" ? Step(-1) : Move(key); };
        GameObject* next = find();
        // A list goes on past what it shows: going on through it scrolls it, rather than leave it
        // while it has more.
        ScrollView* view = ScrollViewAround(now);
        const bool onward = key == "down" || key == "tab";
        if (view && (onward || key == "up" || key == "backtab")) {
            const float start = view->NormalizedPosition();
            bool found = false;
            for (int steps = 0; steps < kMaxScrollSteps && (!next || ScrollViewAround(next) != view); ++steps) {
                const float before = view->NormalizedPosition();
                view->ScrollBy(onward ? view->wheelStep : -view->wheelStep);
                if (view->NormalizedPosition() == before) break;
                GameObject* again = find();
                if (again && ScrollViewAround(again) == view) next = again, found = true;
            }
            // Nothing more to press in it (a list ending in locked rows): the list stays where it
            // was, with the buttons the focus may come back to.
            if (!found && view->NormalizedPosition() != start) {
                view->SetNormalizedPosition(start);
                next = find();
            }
        }
        if (next) {
            ScrollIntoView(*next);
            Focus(next);
        }
        return true;
    }
    if (!press) return false;  // a pad's "back" and the like go on to the screens
    if (!wasShown) return key == "space" || fromPad;
    std::string error;
    if (!input.Click(*now, error)) return false;
    return true;
}

void FocusNavigator::PointerUsed() {
    if (!ringShown) return;
    ringShown = false;
    PlaceRing();
}

void FocusNavigator::Update() {
    if (!ringShown) return;
    Recover();
    PlaceRing();
}

void FocusNavigator::ShowRing() {
    if (ringShown) return;
    ringShown = true;
    if (!ring) {
        World& world = input.GetWorld();
        GameObject* made = world.CreateObject("Focus Ring");
        if (!made) return;
        auto* rect = made->AddComponent<LayoutRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        // Dark outside, white inside: against a light surface the dark band stands out, against a
        // dark one the white band does, each well beyond 3:1.
        // Only the edges show; a shape of no colour at all would not be drawn, edge included, so
        // the fill is the faintest there is (1/255, below what an eye tells apart).
        const Color faint = Color::FromRGBA8(0, 0, 0, 1);
        auto* outer = made->AddComponent<Image>();
        outer->shape = ImageShape::ROUNDED_RECT;
        outer->color = faint;
        outer->edgeWidth = kOuterBand;
        outer->edgeColor = Color::FromRGBA8(44, 55, 89, 255);
        outer->raycastTarget = false;
        auto* inner = made->AddComponent<Image>();
        inner->shape = ImageShape::ROUNDED_RECT;
        inner->color = faint;
        inner->edgeWidth = kInnerBand;
        inner->edgeColor = Color::FromRGBA8(255, 255, 255, 255);
        inner->insetMin = inner->insetMax = {kOuterBand, kOuterBand};
        inner->raycastTarget = false;
        ring = made;
    }
}

void FocusNavigator::PlaceRing() {
    GameObject* shape = ring.Get();
    if (!shape) return;
    GameObject* on = focused.Get();
    const bool show = ringShown && on != nullptr;
    if (shape->ActiveSelf() != show) shape->SetActive(show);
    if (!show) return;
    const Rect bounds = LayoutRect::CanvasBounds(*on);
    auto* rect = shape->GetComponent<LayoutRect>();
    const float grow = 2.0f * (kRingGap + kInnerBand + kOuterBand);
    rect->anchoredPosition = bounds.Center();
    rect->sizeDelta = {bounds.w + grow, bounds.h + grow};
    // The ring follows the button's own shape: round around a round one, pill around a pill.
    float radius = 0.0f;
    if (const Image* look = on->GetComponent<Image>()) {
        if (look->shape == ImageShape::CIRCLE) radius = 0.5f * std::min(bounds.w, bounds.h);
        if (look->shape == ImageShape::ROUNDED_RECT) radius = look->cornerRadius;
    }
    radius = std::min(radius + 0.5f * grow, 0.5f * std::min(rect->sizeDelta.x, rect->sizeDelta.y));
    shape->ForEachComponent<Image>([&](Image& image) { image.cornerRadius = radius; });
    // Drawn over everything, whatever was made after it.
    std::vector<GameObject*> roots = input.GetWorld().Roots();
    if (!roots.empty() && roots.back() != shape) shape->SetSiblingIndex(roots.size() - 1);
}

}  // namespace qd
