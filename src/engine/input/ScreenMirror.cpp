/*
 * Walks the world's object tree into a flat list in draw order, picks out the texts and buttons in
 * front, and hands them over as items in reading order. Describe does that work afresh on each
 * call and keeps nothing. ToJson turns its items into one string, and Changed compares that string
 * with the last one it gave out. Press goes the other way: it takes an id that IdOf wrote into an
 * item, finds the object again and clicks it through the InputRouter.
 */
#include "engine/input/ScreenMirror.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/InputRouter.h"
#include "engine/services/Localization.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FocusHint.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

// Below this opacity a thing is on its way in or out, and not there to read.
constexpr float kSeen = 0.05f;

// Faded objects stay in the list with shown off, so whoever reads it has to test the flag.
struct Drawn {
    GameObject* object = nullptr;
    bool shown = false;  // active, not faded out
};

/// Every active object in draw order (depth first, siblings in order), with whether it shows.
void CollectDrawn(GameObject& object, float alpha, std::vector<Drawn>& out) {
    // Stops the whole branch: children of a dead or inactive object are not visited.
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
    // alpha is passed by value, so groups multiply down a branch without touching siblings: 0.5
    // above 0.08 gives 0.04, which is under kSeen. A label's own colour is not counted here;
    // Describe tests it.
    if (const auto* group = object.GetComponent<OpacityGroup>()) alpha *= group->alpha;
    out.push_back({&object, alpha > kSeen});
    object.ForEachChild([&](GameObject& child) { CollectDrawn(child, alpha, out); });
}

// One group with blocksInput off, on the object or anywhere above it, is enough; a blocking group
// nearer the object does not overrule it.
bool LetsPressesThrough(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (const auto* group = o->GetComponent<OpacityGroup>(); group && !group->blocksInput) return true;
    }
    return false;
}

// The bounds may miss each canvas edge by half a unit and still cover: on a canvas 1080 wide, an
// image from 0.4 to 1079.6 counts. Images with insets are passed over, since the rect measured
// here is the object's and not the inset one.
bool CoversCanvas(const GameObject& object, Vec2 canvas) {
    bool covers = false;
    object.ForEachComponent<Image>([&](const Image& image) {
        if (covers || !image.raycastTarget || image.HasInsets()) return;
        const Rect r = LayoutRect::CanvasBounds(object);
        covers = r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= canvas.x - 0.5f && r.y + r.h >= canvas.y - 0.5f;
    });
    return covers && !LetsPressesThrough(object);
}

// Judged by the centre alone: a row 100 tall with 60 of it past the list's edge is out, with 40
// past it is in. Every scroll view above must contain the centre, so nested lists each clip.
bool OnScreen(const GameObject& object, Vec2 canvas) {
    const Vec2 c = LayoutRect::CanvasBounds(object).Center();
    if (c.x < 0 || c.y < 0 || c.x > canvas.x || c.y > canvas.y) return false;
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) {
        if (o->GetComponent<ScrollView>() && !LayoutRect::Contains(*o, c)) return false;
    }
    return true;
}

/// The text as read: rich-text tags left out, spaces collapsed.
std::string Plain(std::string_view text) {
    std::string out;
    // A space is held back until the next kept character, which drops it at both ends: "  a \n b "
    // gives "a b".
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '<') {
            const std::size_t close = text.find('>', i);
            // A '<' opens a tag when its '>' comes before any space. "<b>Hi</b>" gives "Hi", while
            // "a < b > c" keeps its signs.
            if (close != std::string_view::npos && text.find(' ', i) > close) {
                i = close;
                continue;
            }
        }
        if (ch == ' ' || ch == '\n' || ch == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(ch);
    }
    return out;
}

// The search starts at the object itself, so a label on the button's own object names it too. With
// nested buttons the inner one gets the text.
GameObject* ButtonAbove(GameObject& object) {
    for (GameObject* o = &object; o; o = o->Parent()) {
        if (o->GetComponent<Button>()) return o;
    }
    return nullptr;
}

// Press parses this form, so the two must change together.
std::string IdOf(const GameObject& object) {
    const ObjectId id = object.Id();
    return std::to_string(id.index) + "." + std::to_string(id.generation);
}

}  // namespace

std::vector<MirrorItem> ScreenMirror::Describe() const {
    World& world = input.GetWorld();
    const Vec2 canvas = world.CanvasSize();
    std::vector<Drawn> drawn;
    for (GameObject* root : world.Roots()) CollectDrawn(*root, 1.0f, drawn);
    // The last covering object wins, because later in the list means drawn on top. With none,
    // front stays 0 and the whole list is read.
    std::size_t front = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].shown && CoversCanvas(*drawn[i].object, canvas)) front = i;
    }

    struct Entry {
        MirrorItem item;
        GameObject* object;
        std::vector<std::string> inner;  // a button's texts
    };
    std::vector<Entry> entries;
    // Holds indexes, not pointers, because entries may move its contents as it grows. For the same
    // reason the pointer entryOfButton returns is good only until the next push.
    std::vector<std::pair<GameObject*, std::size_t>> buttons;  // object, entry
    auto entryOfButton = [&](GameObject* object) -> Entry* {
        for (const auto& [o, index] : buttons) {
            if (o == object) return &entries[index];
        }
        return nullptr;
    };
    FocusNavigator& focus = input.Focus();
    for (std::size_t i = front; i < drawn.size(); ++i) {
        GameObject& o = *drawn[i].object;
        if (!drawn[i].shown) continue;
        if (o.GetComponent<Button>() && OnScreen(o, canvas)) {
            const FocusHint* hint = o.GetComponent<FocusHint>();
            // With no entry made, the texts inside a skipped button are dropped further down as
            // well.
            if (hint && hint->skip) continue;
            // ClickBlocker's reason is matched as exact text, so rewording "not interactable" in
            // InputRouter would make disabled buttons vanish from the list.
            const bool enabled = focus.IsTarget(o);
            // A backdrop or a button under something else is not offered; an inert one is, as such.
            if (!enabled && input.ClickBlocker(o) != "not interactable") continue;
            const Rect r = LayoutRect::CanvasBounds(o);
            // A button as large as the canvas, to within one unit, is left out even when it can be
            // pressed.
            if (r.w >= canvas.x - 1 && r.h >= canvas.y - 1) continue;
            MirrorItem item{true, {}, IdOf(o), enabled};
            if (hint && hint->labelWord != 0) item.text = Localization::Text(hint->labelWord);
            // Must come before the push below: entries.size() is the index the new entry is about
            // to get.
            buttons.emplace_back(&o, entries.size());
            entries.push_back({std::move(item), &o, {}});
        }
        // Reached for a listed button too, so a label on the same object goes into that button's
        // inner texts.
        const TextLabel* label = o.GetComponent<TextLabel>();
        if (!label || label->color.a <= kSeen || !OnScreen(o, canvas)) continue;
        std::string text = Plain(label->text);
        if (text.empty()) continue;
        if (GameObject* owner = ButtonAbove(o)) {
            // A text in a button names it; a text in a button not offered is not read either.
            if (Entry* button = entryOfButton(owner)) button->inner.push_back(std::move(text));
            continue;
        }
        entries.push_back({MirrorItem{false, std::move(text), {}, false}, &o, {}});
    }

    // Small records are sorted in place of the entries, and index leads back to them. The middle
    // value is 0 for all, so FocusHint's order plays no part here.
    std::vector<ReadingItem> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order.push_back({LayoutRect::CanvasBounds(*entries[i].object), 0, i});
    SortInReadingOrder(order);
    std::vector<MirrorItem> out;
    out.reserve(entries.size());
    for (const ReadingItem& r : order) {
        Entry& e = entries[r.index];
        // Done last, when all inner texts are in. A labelWord text wins; else the texts are joined
        // in draw order, "Play" and "Level 3" giving "Play Level 3"; else the object's name stands
        // in.
        if (e.item.button && e.item.text.empty()) {
            for (const std::string& part : e.inner) e.item.text += (e.item.text.empty() ? "" : " ") + part;
            if (e.item.text.empty()) e.item.text = e.object->Name();
        }
        out.push_back(std::move(e.item));
    }
    return out;
}

std::string ScreenMirror::ToJson(const std::vector<MirrorItem>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const MirrorItem& item : items) {
        if (item.button)
            list.push_back({{"button", item.text}, {"id", item.id}, {"enabled", item.enabled}});
        else
            list.push_back({{"text", item.text}});
    }
    // Texts come from the game's files and the player: a stray byte is replaced, never thrown.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Ids are part of the compared string, so a button rebuilt under a new id counts as a change even
// if it reads the same. Each answer becomes the new base, so a second caller would miss what the
// first was told.
std::optional<std::string> ScreenMirror::Changed() {
    std::string now = ToJson(Describe());
    if (now == last) return std::nullopt;
    last = now;
    return now;
}

bool ScreenMirror::Press(std::string_view id, std::string& error) {
    ObjectId objectId;
    const std::size_t dot = id.find('.');
    const char* end = id.data() + id.size();
    // The missing dot is tested first, as the pointers after it are built from dot. Parsing must
    // reach the end of both parts: "12.3" passes, "12.3x" and "1.2.3" stop short and are refused.
    if (dot == std::string_view::npos ||
        std::from_chars(id.data(), id.data() + dot, objectId.index).ptr != id.data() + dot ||
        std::from_chars(id.data() + dot + 1, end, objectId.generation).ptr != end) {
        // Echoes at most 40 characters, so a long bad id cannot swell the message.
        error = "not a button id: \"" + std::string(id.substr(0, 40)) + "\"";
        return false;
    }
    // An id that resolves to some other kind of Object fails the cast and is reported as gone too.
    auto* object = dynamic_cast<GameObject*>(Object::Resolve(objectId));
    if (!object) {
        error = "the button " + std::string(id) + " is gone";
        return false;
    }
    // Asked again at press time, because the screen may have changed since the list was made. It
    // also refuses buttons that were listed with enabled off.
    if (!input.Focus().IsTarget(*object)) {
        error = object->Path() + " cannot be pressed now";
        return false;
    }
    return input.Click(*object, error);
}

}  // namespace qd
