#include "engine/widgets/TextEntry.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"

#ifdef __EMSCRIPTEN__
#include "engine/services/WebPage.h"
#endif

namespace qd {
namespace {

// The one focus reference shared by all entries, created on first use.
Ref<TextEntry>& FocusedRef() {
    static Ref<TextEntry> focused;
    return focused;
}

/// `where`: the entry's object, which the page puts its own text field over (a phone's browser
/// opens its keyboard only for a field of the page).
void SetSystemTextInput(bool on, const GameObject& where) {
    // Only where a window exists: headless runs and tests have no text input to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
        WebPage::StartTextInput(LayoutRect::CanvasBounds(where), where.GetWorld().CanvasSize());
#endif
    } else {
        SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
        WebPage::StopTextInput();
#endif
    }
#ifndef __EMSCRIPTEN__
    (void)where;
#endif
}

}  // namespace

std::string CleanTypedText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8::SequenceLength(utf8, i);
        if (n == 0) {
            ++i;
            continue;
        }
        auto b = static_cast<unsigned char>(utf8[i]);
        // C0 controls, DEL, and the C1 controls (U+0080..U+009F, encoded C2 80..C2 9F).
        bool control = (n == 1 && (b < 0x20 || b == 0x7F)) ||
                       (n == 2 && b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0);
        if (!control) out.append(utf8.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t CodePointOffset(std::string_view utf8, int index) {
    return utf8::CodePointOffset(utf8, index > 0 ? static_cast<std::size_t>(index) : 0);
}

int CodePointCount(std::string_view utf8) { return static_cast<int>(utf8::CodePointCount(utf8)); }

void TextEntry::OnCreate() {
    if (!label) label = Owner().GetComponent<TextLabel>();
    SetText(text);
}

int TextEntry::Length() const { return CodePointCount(text); }

// An entry that holds the focus but is not active and enabled is reported as none.
TextEntry* TextEntry::Focused() {
    TextEntry* entry = FocusedRef().Get();
    return entry && entry->IsActiveAndEnabled() ? entry : nullptr;
}

// Compares identity alone, unlike Focused(), so Blur can still clean up an entry that no longer
// counts as active.
bool TextEntry::IsFocused() const { return FocusedRef().Get() == this; }

void TextEntry::Focus() {
    if (IsFocused() || !IsActiveAndEnabled()) return;
    if (TextEntry* other = FocusedRef().Get()) other->Blur();
    FocusedRef() = this;
    // Newest handlers hear keys first: while focused, this entry edits before anything else acts.
    keyHandler = KeyHandlers::Add(*this, [this](std::string_view key) { return HandleKey(key); });
    SetSystemTextInput(true, Owner());
    Show();
}

void TextEntry::Blur() {
    if (!IsFocused()) return;
    FocusedRef().Reset();
    if (keyHandler) KeyHandlers::Remove(keyHandler);
    keyHandler = 0;
    composition.clear();
    SetSystemTextInput(false, Owner());
    Show();
}

void TextEntry::SetText(std::string_view utf8) {
    text.clear();
    caret = 0;
    composition.clear();
    InsertText(utf8);
    Show();
}

bool TextEntry::InsertText(std::string_view utf8) {
    composition.clear();
    std::string clean = CleanTypedText(utf8);
    int room = maxLength > 0 ? std::max(0, maxLength - Length()) : static_cast<int>(clean.size());
    // Within the room left in code points and under the byte cap, cut between two characters: a
    // letter keeps its combining mark and an emoji sequence stays whole, or is left out whole.
    std::size_t bytesLeft = kMaxBytes > text.size() ? kMaxBytes - text.size() : 0;
    std::size_t take = utf8::CharacterCut(clean, std::min(CodePointOffset(clean, room), bytesLeft));
    if (take == 0) {
        Show();
        return false;
    }
    std::size_t at = CodePointOffset(text, caret);
    text.insert(at, clean, 0, take);
    caret += CodePointCount(std::string_view(clean).substr(0, take));
    Show();
    return true;
}

void TextEntry::SetComposition(std::string_view utf8) {
    // The 256-byte cut may split a character; cleaning then drops the broken tail. The composition
    // stays out of `text` and does not count towards its limits.
    composition = CleanTypedText(utf8.substr(0, std::min<std::size_t>(utf8.size(), 256)));
    Show();
}

// True means the key is consumed, even if it changed nothing, as with "backspace" at the start.
bool TextEntry::HandleKey(std::string_view key) {
    if (!IsFocused()) return false;
    const int length = Length();
    if (key == "backspace") {
        if (caret > 0) {
            // With "aéb" and the caret at 2 this erases bytes 1 to 3, the whole é.
            std::size_t from = CodePointOffset(text, caret - 1), to = CodePointOffset(text, caret);
            text.erase(from, to - from);
            --caret;
        }
    } else if (key == "delete") {
        if (caret < length) {
            std::size_t from = CodePointOffset(text, caret), to = CodePointOffset(text, caret + 1);
            text.erase(from, to - from);
        }
    } else if (key == "left") {
        caret = std::max(0, caret - 1);
    } else if (key == "right") {
        caret = std::min(length, caret + 1);
    } else if (key == "home") {
        caret = 0;
    } else if (key == "end") {
        caret = length;
    } else if (key == "enter") {
        // Returns without Show because a handler may have destroyed this entry.
        Submit();
        return true;
    } else if (key == "back") {
        Cancel();
        return true;
    } else {
        // Digits and letters come as text; other keys are not the entry's to swallow.
        return key.size() == 1;
    }
    Show();
    return true;
}

void TextEntry::Submit() {
    Ref<TextEntry> self = this;
    // Works on a copy so a binding may change `onSubmit` while it runs; `self` turns empty if one
    // destroys the entry, and the rest is then skipped.
    std::vector<Binding> bindings = onSubmit;
    for (const Binding& b : bindings) {
        b.Invoke();
        if (!self) return;
    }
    // The copied function stays alive during the call even if it replaces `submitted`.
    if (auto call = submitted) call();
}

void TextEntry::Cancel() {
    Ref<TextEntry> self = this;
    // Escape leaves the field, so the next Escape reaches whatever is behind it.
    Blur();
    std::vector<Binding> bindings = onCancel;
    for (const Binding& b : bindings) {
        b.Invoke();
        if (!self) return;
    }
    if (auto call = cancelled) call();
}

void TextEntry::Show() {
    TextLabel* target = label.Get();
    if (!target) return;
    std::string display = text;
    // A text wider than the box scrolls inside it: while focused the caret stays in view, else
    // the start shows.
    target->keepInView = 0;
    if (IsFocused()) {
        std::size_t at = CodePointOffset(display, caret);
        display.insert(at, composition + "|");
        target->keepInView = caret + CodePointCount(composition);
    }
    shown = display;
    target->text = std::move(display);
}

void TextEntry::OnFrame() {
    // Someone else wrote the label (a language switch, a scene binding): show the entry again.
    if (TextLabel* target = label.Get(); target && target->text != shown) Show();
}

void TextEntry::OnDeactivate() { Blur(); }

void TextEntry::OnDestroy() { Blur(); }

}  // namespace qd
