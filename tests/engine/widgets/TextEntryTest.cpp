// The text entry: UTF-8 from any layout kept as typed, backspace by whole code points, the
// maximum length cut at a code point, control characters dropped, input-method composition shown
// at the caret, and the focused entry taking its keys (Enter, Escape, editing) before anything else.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

// Feeds a focused entry with text through InsertText and SetText and with named keys through
// KeyHandlers, then compares its text with what the label on the same object shows. Caret, length
// and maximum count code points, not bytes. The label adds "|" at the caret while the entry has
// the focus, so it differs from the text. InsertText returns true if it kept at least part of the
// input. Focus is shared by all entries, so at most one has it.
class TextEntryTest : public testing::Test {
protected:
    void SetUp() override {
        GameObject* o = world.CreateObject("Field");
        label = o->AddComponent<TextLabel>();
        entry = o->AddComponent<TextEntry>();
        entry->maxLength = 24;
    }
    World world;
    TextLabel* label = nullptr;
    TextEntry* entry = nullptr;
};

TEST_F(TextEntryTest, TypedTextIsKeptAsTypedAndBackspaceTakesWholeCodePoints) {
    entry->Focus();
    entry->InsertText("Ğüşİöç ");
    entry->InsertText("🦊");
    EXPECT_EQ(entry->text, "Ğüşİöç 🦊");
    // Six letters, a space and the fox make 8 code points, though the fox alone takes four bytes.
    EXPECT_EQ(entry->Caret(), 8);
    EXPECT_EQ(label->text, "Ğüşİöç 🦊|");
    EXPECT_TRUE(KeyHandlers::Dispatch("backspace"));
    EXPECT_EQ(entry->text, "Ğüşİöç ");
    // Moves the caret in front of the space, so the next backspace takes the ç and leaves the
    // space standing.
    EXPECT_TRUE(KeyHandlers::Dispatch("left"));
    EXPECT_TRUE(KeyHandlers::Dispatch("backspace"));
    EXPECT_EQ(entry->text, "Ğüşİö ");
    EXPECT_TRUE(KeyHandlers::Dispatch("home"));
    EXPECT_TRUE(KeyHandlers::Dispatch("delete"));
    EXPECT_EQ(entry->text, "üşİö ");
    // The key still counts as taken when there is nothing to delete, so it does not travel on to
    // another handler.
    EXPECT_TRUE(KeyHandlers::Dispatch("backspace"));  // at the start: nothing to take
    EXPECT_EQ(entry->text, "üşİö ");
}

TEST_F(TextEntryTest, TheMaximumNeverCutsACharacterInHalf) {
    entry->Focus();
    entry->InsertText("aaaaaaaaaaaaaaaaaaaaaaa");  // 23: room for one code point
    // An e and a combining accent are two code points that form one character. With room for one,
    // the whole character is refused, not just the accent.
    EXPECT_FALSE(entry->InsertText("e\xCC\x81")) << "a letter without its mark is not kept";
    EXPECT_FALSE(entry->InsertText("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")) << "nor half of a toned emoji";
    EXPECT_EQ(entry->Length(), 23);
    // The x fills the last place and the accented e after it is dropped whole. Part of the input
    // was kept, so the result is true.
    EXPECT_TRUE(entry->InsertText("xe\xCC\x81"));
    EXPECT_EQ(entry->text, "aaaaaaaaaaaaaaaaaaaaaaax");
}

TEST_F(TextEntryTest, TheMaximumCutsAtACodePointAndBadBytesAreDropped) {
    entry->Focus();
    const std::string twenty = "aaaaaaaaaaaaaaaaaaaa";
    entry->InsertText(twenty);
    // Twenty letters leave room for four code points: both ç and two foxes fit, and the third fox
    // is dropped.
    EXPECT_TRUE(entry->InsertText("çç🦊🦊🦊"));
    EXPECT_EQ(entry->text, "aaaaaaaaaaaaaaaaaaaaçç🦊🦊");
    EXPECT_FALSE(entry->InsertText("x"));
    EXPECT_EQ(entry->Length(), 24);

    // Dropped here are the control characters, including the two-byte U+0085, and bytes that are
    // not valid UTF-8: FF, a lead byte C3 with nothing to follow it, and an encoded surrogate. The
    // f after C3 must survive. The literal is split because a hex escape would swallow a following
    // d, e or f as another digit.
    entry->SetText(
        "a\nb\tc\x7f"
        "d\xC2\x85"
        "e\xFF\xC3"
        "f\xED\xA0\x80g");
    EXPECT_EQ(entry->text, "abcdefg");
    // 0 lifts the limit on code points, but kMaxBytes still holds. Each z is one byte, so the text
    // ends at exactly that size.
    entry->maxLength = 0;
    entry->SetText(std::string(TextEntry::kMaxBytes + 10, 'z'));
    EXPECT_EQ(entry->text.size(), TextEntry::kMaxBytes);
}

TEST_F(TextEntryTest, CompositionShowsAtTheCaretUntilItIsCommitted) {
    entry->Focus();
    entry->InsertText("ab");
    entry->HandleKey("left");
    // The composition is drawn in front of the caret between a and b, but it is not part of the
    // text until InsertText commits it, which also clears it.
    entry->SetComposition("ş");
    EXPECT_EQ(entry->text, "ab");
    EXPECT_EQ(label->text, "aş|b");
    entry->InsertText("ş");
    EXPECT_EQ(entry->text, "aşb");
    EXPECT_EQ(entry->Composition(), "");
    EXPECT_EQ(label->text, "aş|b");
}

TEST_F(TextEntryTest, TheFocusedEntryTakesItsKeysFirstAndEscapeLetsGo) {
    int backs = 0, submits = 0, cancels = 0;
    // This handler claims every key it is offered, so backs stays 0 only if the focused entry is
    // asked first.
    KeyHandlers::Add(*world.CreateObject("Popup"), [&](std::string_view key) {
        backs += key == "back";
        return true;
    });
    entry->submitted = [&] { ++submits; };
    entry->cancelled = [&] { ++cancels; };
    entry->Focus();
    EXPECT_TRUE(KeyHandlers::Dispatch("1"));  // typed as text, not an answer key
    EXPECT_TRUE(KeyHandlers::Dispatch("enter"));
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(entry->IsFocused());
    // The text is empty and the caret goes with the focus, so nothing is left to show.
    EXPECT_EQ(label->text, "");
    // With the focus gone, the same key now reaches the popup.
    KeyHandlers::Dispatch("back");
    EXPECT_EQ(backs, 1);
}

TEST_F(TextEntryTest, SwitchingTheEntryOffOrFocusingAnotherTakesTheFocusAway) {
    GameObject* other = world.CreateObject("Other");
    other->AddComponent<TextLabel>();
    auto* second = other->AddComponent<TextEntry>();
    entry->Focus();
    second->Focus();
    EXPECT_FALSE(entry->IsFocused());
    EXPECT_EQ(TextEntry::Focused(), second);
    other->SetActive(false);
    EXPECT_EQ(TextEntry::Focused(), nullptr);
    EXPECT_FALSE(KeyHandlers::Dispatch("backspace"));
}

}  // namespace
}  // namespace qd
