// The engine's one UTF-8 helper: where a character as a reader sees it ends, so that a cut never
// leaves half of one, and the walk by code point on well-formed and damaged text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace qd {
namespace {

TEST(Utf8Test, ACutKeepsEveryCharacterWholeAsAReaderSeesIt) {
    const std::string e = "e\xCC\x81";                                          // e + combining acute
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";               // thumbs up, medium skin tone
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman ZWJ girl
    const std::string flagTr = "\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7";
    const std::string flagGb = "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";
    const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";            // heavy heart + emoji presentation
    const std::string han = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";  // Hangul jamo H + A + N
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t cut;
    };
    const Case cases[] = {
        {"ab" + e, 3, 2},  // the mark is not left behind its letter
        {"ab" + e, 4, 2},
        {"ab" + e, 5, 5},
        {"x" + thumb, 5, 1},
        {"x" + thumb, 9, 9},
        {family, 10, 0},
        {family, 11, 11},
        {flagTr + flagGb, 12, 8},  // two flags: pairs, never one indicator of each
        {heart + "!", 4, 0},
        {heart + "!", 6, 6},
        {han + "x", 8, 0},
        {han + "x", 9, 9},
        {"a\r\nb", 2, 1},
        {"ab\xFF\xC3"
         "c",
         3, 3},  // damaged bytes are cut at alone
        {"", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" at " << c.limit);
        EXPECT_EQ(utf8::CharacterCut(c.text, c.limit), c.cut);
    }
}

TEST(Utf8Test, CodePointsAreWalkedAlikeOnWellFormedAndDamagedText) {
    const std::string_view text =
        "\xC3\xA7"
        "a\xF0\x9F\xA6\x8A\xFF\x80z";  // ç a 🦊, a bad lead, a stray continuation, z
    std::size_t i = 0;
    std::u32string walked;
    while (i < text.size()) walked.push_back(utf8::Next(text, i));
    EXPECT_EQ(walked, (std::u32string{0xE7, U'a', 0x1F98A, 0xFFFD, 0xFFFD, U'z'}));
    // Counts and offsets take the stray continuation with the byte before it.
    EXPECT_EQ(utf8::CodePointCount(text), 5u);
    EXPECT_EQ(utf8::CodePointOffset(text, 2), 3u);
    EXPECT_EQ(utf8::CodePointOffset(text, 4), 9u);
    EXPECT_EQ(utf8::CodePointOffset(text, 9), text.size());
    EXPECT_EQ(utf8::FirstInvalid(text), 7u);
    EXPECT_TRUE(utf8::IsValid("\xC3\xA7\xF0\x9F\xA6\x8A"));
    for (std::string_view bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(utf8::IsValid(bad)) << testing::PrintToString(bad);
}

}  // namespace
}  // namespace qd
