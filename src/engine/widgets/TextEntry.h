#pragma once
// A one-line text entry on SDL text input. Typed text arrives as UTF-8 from the system (so every
// keyboard layout and input method works: Turkish letters, dead keys, composed characters,
// emoji); text still being composed by an input method is shown at the caret until it is
// committed or dropped.
//
// The entry that has the focus takes the keys it edits with, before every other key handler:
// "backspace" (the whole code point before the caret), "delete", "left", "right", "home", "end",
// "enter" (submits) and "back" (Escape; cancels and gives up the focus). While focused, the system's text input is on,
// which on Android shows the soft keyboard.
//
// At most `maxLength` code points are kept (0: no limit below a hard cap of 4096 bytes); what
// goes beyond is cut between two characters as a reader sees them (engine/core/Utf8.h): never
// inside a code point, between a letter and its combining mark, or inside an emoji sequence. Control characters, line breaks and
// malformed UTF-8 are dropped. The shown label gets the text with the caret ("|") while focused;
// the label's rich text should be off so that a typed "<b>" stays as typed, and its wrap off: a
// text wider than the box then scrolls inside it, keeping the caret in view (TextLabel::keepInView).
//
// Lifetime: one entry has the focus at a time; it loses it when it is switched off or destroyed.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Binding.h"

namespace qd {

class TextLabel;

class TextEntry : public Component {
    QD_COMPONENT(TextEntry)
public:
    static constexpr std::size_t kMaxBytes = 4096;

    Ref<TextLabel> label;             ///< where the text shows; the label on this object unless authored
    int maxLength = 0;                ///< code points; 0: no limit but the hard cap
    std::string text;                 ///< the text as typed (authored: the starting text)
    std::vector<Binding> onSubmit;    ///< run on "enter"
    std::vector<Binding> onCancel;    ///< run on "back"
    std::function<void()> submitted;  ///< run after onSubmit
    std::function<void()> cancelled;  ///< run after onCancel

    void Focus();
    void Blur();
    bool IsFocused() const;
    /// The entry that has the focus, or null.
    static TextEntry* Focused();

    /// Replaces the text (cleaned and cut as typed text is); the caret goes to its end.
    void SetText(std::string_view utf8);
    /// Inserts committed text at the caret (SDL_TEXTINPUT); false when nothing of it fitted.
    bool InsertText(std::string_view utf8);
    /// Shows `utf8` as being composed at the caret (SDL_TEXTEDITING); empty ends the composition.
    void SetComposition(std::string_view utf8);
    const std::string& Composition() const { return composition; }
    /// Handles an editing key; false when it is not one.
    bool HandleKey(std::string_view key);
    /// The caret as a code point index into `text`.
    int Caret() const { return caret; }
    int Length() const;

    void Submit();
    void Cancel();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    void Show();

    int caret = 0;
    std::string composition;
    int keyHandler = 0;
    std::string shown;
};

/// `utf8` without malformed sequences, control characters and line breaks.
std::string CleanTypedText(std::string_view utf8);
/// The byte offset of code point `index` in `utf8` (its size when `index` is past the end).
std::size_t CodePointOffset(std::string_view utf8, int index);
/// Code points in well-formed `utf8`.
int CodePointCount(std::string_view utf8);

}  // namespace qd
