/*
 * Checks how tagged text becomes styled runs, and how a text is cut to its first letters while its
 * tags stay whole. Most tests call RichText directly with tables of input and expected output; the
 * last goes through TextLabel, which turns a share from 0 to 1 into a number of letters. Letters
 * are counted by character and not by byte, and with rich text off the tags count as letters too.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/widgets/RichText.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

TextStyle Bold() {
    TextStyle s;
    s.bold = true;
    return s;
}

TextStyle Colored(int r, int g, int b, int a = 255) {
    TextStyle s;
    // The flag matters as much as the colour: a style without it has no colour of its own.
    s.hasColor = true;
    s.color = Color::FromRGBA8(r, g, b, a);
    return s;
}

TEST(RichTextTest, ParsesTagsIntoStyledRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    TextStyle boldItalic = Bold();
    boldItalic.italic = true;
    TextStyle sized;
    sized.size = 60.0f;
    TextStyle boldRed = Colored(255, 0, 0);
    boldRed.bold = true;
    // The tables also fix how runs are joined. Neighbouring text of equal style is one run, so
    // "x</b>y" gives a single "xy", and a pair of tags around nothing gives no run.
    const Case cases[] = {
        {"plain", {{"plain", {}}}},
        {"a <b>bold</b> word", {{"a ", {}}, {"bold", Bold()}, {" word", {}}}},
        {"<B>upper</B>", {{"upper", Bold()}}},
        {"<b><i>both</i></b>", {{"both", boldItalic}}},
        {"<color=#FF0000>red</color>", {{"red", Colored(255, 0, 0)}}},
        {"<color=#00ff0080>half</color>", {{"half", Colored(0, 255, 0, 128)}}},
        {"<size=60>big</size>x", {{"big", sized}, {"x", {}}}},
        // Colours nest: closing the inner one gives back the outer.
        {"<color=#FF0000>r<color=#0000FF>b</color>r</color>",
         {{"r", Colored(255, 0, 0)}, {"b", Colored(0, 0, 255)}, {"r", Colored(255, 0, 0)}}},
        {"<b><color=#FF0000>x</color></b>", {{"x", boldRed}}},
        // Unknown and malformed tags stay as written.
        {"<u>x</u>", {{"<u>x</u>", {}}}},
        {"<color=red>x", {{"<color=red>x", {}}}},
        {"<color=#12345>x", {{"<color=#12345>x", {}}}},
        {"<size=-3>x", {{"<size=-3>x", {}}}},
        {"<size=0>x", {{"<size=0>x", {}}}},
        {"<size=99999>x", {{"<size=99999>x", {}}}},
        {"a < b", {{"a < b", {}}}},
        {"<<b>x</b>", {{"<", {}}, {"x", Bold()}}},
        {"<b", {{"<b", {}}}},
        // A closing tag with nothing open is dropped.
        {"x</b>y", {{"xy", {}}}},
        {"<b></b>", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Parse(c.text), c.runs) << c.text;
    }
}

TEST(RichTextTest, PlainTextKeepsTagsAsLetters) {
    EXPECT_EQ(RichText::Parse("<b>x</b>", false), (std::vector<TextRun>{{"<b>x</b>", {}}}));
    // 3 + 1 + 4 = 8, as each character of both tags counts.
    EXPECT_EQ(RichText::LetterCount("<b>x</b>", false), 8);
    EXPECT_EQ(RichText::Reveal("<b>x</b>", 2, false), "<b");
}

TEST(RichTextTest, CountsAndRevealsLettersNotTags) {
    struct Case {
        const char* text;
        int letters;
        int shown;
        const char* revealed;
    };
    // A count beyond the end shows everything, and a count of 0 leaves just the tags. A line break
    // counts as a letter: "two\nlines" has 3 + 1 + 5 = 9.
    const Case cases[] = {
        {"Hello", 5, 3, "Hel"},
        {"Hello", 5, 0, ""},
        {"Hello", 5, 9, "Hello"},
        // Every tag stays, also those after the cut, so the shown part stays balanced.
        {"<b>Hello</b> world", 11, 3, "<b>Hel</b>"},
        {"a<color=#FF0000>bc</color>d", 4, 2, "a<color=#FF0000>b</color>"},
        {"<i>x</i><b>y</b>", 2, 0, "<i></i><b></b>"},
        // Turkish letters are one letter each, whatever their byte length.
        {"Şeker çığ", 9, 3, "Şek"},
        {"İĞÜÖÇ", 5, 2, "İĞ"},
        {"<b>ığdır</b>", 5, 1, "<b>ı</b>"},
        {"a < b", 5, 3, "a <"},
        {"two\nlines", 9, 4, "two\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::LetterCount(c.text), c.letters) << c.text;
        EXPECT_EQ(RichText::Reveal(c.text, c.shown), c.revealed) << c.text << " / " << c.shown;
    }
}

TEST(RichTextTest, BrokenUtf8NeverSplitsOrCrashes) {
    std::string broken = "a\xC3";  // a lead byte with no continuation
    // The lone lead byte counts as a letter of its own, so revealing one letter cuts before it.
    EXPECT_EQ(RichText::LetterCount(broken), 2);
    EXPECT_EQ(RichText::Reveal(broken, 1), "a");
    std::string stray = "\x80\x80x";  // continuation bytes with no lead
    // Continuation bytes add nothing to the count, so only the x is a letter. The full reveal
    // below still returns the stray bytes unchanged.
    EXPECT_EQ(RichText::LetterCount(stray), 1);
    EXPECT_EQ(RichText::Reveal(stray, 5), stray);
}

TEST(RichTextTest, LabelRevealFollowsTheRevealShare) {
    TextLabel label;
    label.text = "<b>Doğru</b> cevap";  // 11 letters
    ASSERT_EQ(label.LetterCount(), 11);
    struct Case {
        float reveal;
        const char* shown;
    };
    // The share times 11 is rounded down: 0.3 gives 3.3 and shows 3 letters, 0.999 gives 10.989
    // and shows 10, so the last letter waits for a full 1. Shares outside 0 to 1 act like the
    // nearer end.
    const Case cases[] = {
        {0.0f, "<b></b>"},
        {-1.0f, "<b></b>"},
        {0.3f, "<b>Doğ</b>"},
        {0.5f, "<b>Doğru</b>"},
        {0.999f, "<b>Doğru</b> ceva"},
        {1.0f, "<b>Doğru</b> cevap"},
        {7.0f, "<b>Doğru</b> cevap"},
    };
    for (const Case& c : cases) {
        label.reveal = c.reveal;
        EXPECT_EQ(label.RevealedText(), c.shown) << c.reveal;
    }
    // Comparisons with NaN are false, so it can slip through a plain range check, and turning it
    // into an int is undefined. It must count as nothing revealed.
    label.reveal = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(label.RevealedLetters(), 0);

    label.richText = false;
    label.reveal = 0.5f;
    // The same text now has 3 + 5 + 4 + 6 = 18 letters, and half of them, 9, end inside the
    // closing tag.
    EXPECT_EQ(label.LetterCount(), 18);
    EXPECT_EQ(label.RevealedText(), "<b>Doğru<");
}

}  // namespace
}  // namespace qd
