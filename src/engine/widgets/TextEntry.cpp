#include "engine/widgets/TextEntry.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/InputRouter.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"

#ifdef __EMSCRIPTEN__
#include "engine/services/WebPage.h"
#endif

namespace qd {
namespace {

Ref<TextEntry>& FocusedRef() {
    static Ref<TextEntry> focused;
    return focused;
}

/// The length of the well-formed UTF-8 sequence at `s[i]`, or 0 when it is malformed.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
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
        std::size_t n = SequenceLength(utf8, i);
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
    std::size_t i = 0;
    for (int k = 0; k < index && i < utf8.size(); ++k) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int CodePointCount(std::string_view utf8) {
    int count = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void TextEntry::OnCreate() {
    if (!label) label = Owner().GetComponent<TextLabel>();
    SetText(text);
}

int TextEntry::Length() const { return CodePointCount(text); }

TextEntry* TextEntry::Focused() {
    TextEntry* entry = FocusedRef().Get();
    return entry && entry->IsActiveAndEnabled() ? entry : nullptr;
}

bool TextEntry::IsFocused() const { return FocusedRef().Get() == this; }

void TextEntry::Focus() {
    if (IsFocused() || !IsActiveAndEnabled()) return;
    if (TextEntry* other = FocusedRef().Get()) other->Blur();
    FocusedRef() = this;
    // Newest handlers hear keys first: while focused, this entry edits before anything else acts.
    keyHandler = InputRouter::AddKeyHandler(*this, [this](std::string_view key) { return HandleKey(key); });
    SetSystemTextInput(true, Owner());
    Show();
}

void TextEntry::Blur() {
    if (!IsFocused()) return;
    FocusedRef().Reset();
    if (keyHandler) InputRouter::RemoveKeyHandler(keyHandler);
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
    std::size_t take = CodePointOffset(clean, room);
    // The byte cap, cut back to the start of a code point.
    std::size_t bytesLeft = kMaxBytes > text.size() ? kMaxBytes - text.size() : 0;
    if (take > bytesLeft) {
        take = bytesLeft;
        while (take > 0 && (static_cast<unsigned char>(clean[take]) & 0xC0) == 0x80) --take;
    }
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
    composition = CleanTypedText(utf8.substr(0, std::min<std::size_t>(utf8.size(), 256)));
    Show();
}

bool TextEntry::HandleKey(std::string_view key) {
    if (!IsFocused()) return false;
    const int length = Length();
    if (key == "backspace") {
        if (caret > 0) {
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
    std::vector<Binding> bindings = onSubmit;
    for (const Binding& b : bindings) {
        b.Invoke();
        if (!self) return;
    }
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
