// The linear scanners must cut exactly where the table's two patterns cut. std::regex is the
// reference here, on strings short enough for it.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/QuizTableSplit.h"

namespace qd {
namespace {

// The pieces between successive matches plus the final suffix, always: what a split that keeps
// every empty piece gives.
std::vector<std::string> RegexPieces(const std::string& text, const std::regex& re) {
    std::vector<std::string> pieces;
    auto prefixStart = text.begin();
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
        pieces.emplace_back(prefixStart, (*it)[0].first);
        prefixStart = (*it)[0].second;
    }
    pieces.emplace_back(prefixStart, text.end());
    return pieces;
}

std::vector<std::string> TokenPieces(const std::string& text, const std::regex& re) {
    std::vector<std::string> pieces;
    for (std::sregex_token_iterator it(text.begin(), text.end(), re, -1), end; it != end; ++it) pieces.push_back(*it);
    return pieces;
}

std::vector<std::string> Copy(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

std::string Show(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Random mixes of the characters that matter to the patterns, up to 60 long.
std::vector<std::string> GeneratedTexts() {
    static constexpr char kAlphabet[] = {'a', 'b', ' ', ',', ',', '"', '"', '\r', '\n'};
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> length(0, 60);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 1);
    std::vector<std::string> texts = {"", ",", "\"", "\r\n", "\n\r", "\r\r\n\n", ",\",\"", "a,\"b,c\",d"};
    for (int i = 0; i < 4000; ++i) {
        std::string s(length(rng), ' ');
        for (char& c : s) c = kAlphabet[pick(rng)];
        texts.push_back(std::move(s));
    }
    return texts;
}

TEST(QuizTableSplitTest, FieldsCutWhereTheFieldPatternMatches) {
    const std::regex re(CSVReader(std::make_shared<TextResource>()).SPLIT_RE);
    for (const std::string& text : GeneratedTexts()) {
        const auto expected = RegexPieces(text, re);
        ASSERT_EQ(Copy(QuizTableSplit::Fields(text)), expected) << "text: " << Show(text);
        ASSERT_EQ(QuizTableSplit::FieldCount(text), expected.size()) << "text: " << Show(text);
    }
}

TEST(QuizTableSplitTest, LinesCutWhereTheLinePatternMatches) {
    const std::regex re(CSVReader(std::make_shared<TextResource>()).LINE_SPLIT_RE);
    for (const std::string& text : GeneratedTexts()) {
        ASSERT_EQ(Copy(QuizTableSplit::Lines(text)), RegexPieces(text, re)) << "text: " << Show(text);
    }
}

// The token iterator is the usual way to split with a pattern; it differs from ours only by
// dropping an empty piece after the last separator. With no separator at all it yields the whole
// text, even an empty one (libstdc++), as we do.
TEST(QuizTableSplitTest, TokenIteratorDiffersOnlyInTheFinalEmptyPiece) {
    const CSVReader reader(std::make_shared<TextResource>());
    const std::regex fieldRe(reader.SPLIT_RE);
    const std::regex lineRe(reader.LINE_SPLIT_RE);
    int finalEmpty = 0;
    for (const std::string& text : GeneratedTexts()) {
        for (const bool lines : {false, true}) {
            auto ours = Copy(lines ? QuizTableSplit::Lines(text) : QuizTableSplit::Fields(text));
            const auto tokens = TokenPieces(text, lines ? lineRe : fieldRe);
            if (ours.size() == 1 || !ours.back().empty()) {
                ASSERT_EQ(tokens, ours) << "text: " << Show(text);
                continue;
            }
            ++finalEmpty;
            ours.pop_back();
            ASSERT_EQ(tokens, ours) << "text: " << Show(text);
        }
    }
    EXPECT_GT(finalEmpty, 100);  // the generator does reach the case
}

TEST(QuizTableSplitTest, KnownCuts) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Copy(QuizTableSplit::Fields("")), V{""});
    EXPECT_EQ(Copy(QuizTableSplit::Fields("a,b,")), (V{"a", "b", ""}));
    EXPECT_EQ(Copy(QuizTableSplit::Fields("\"x, y\",z")), (V{"\"x, y\"", "z"}));
    // An odd number of quotes: commas before the unpaired quote's side do not separate.
    EXPECT_EQ(Copy(QuizTableSplit::Fields("a,\"b,c")), (V{"a,\"b", "c"}));
    EXPECT_EQ(Copy(QuizTableSplit::Lines("")), V{""});
    EXPECT_EQ(Copy(QuizTableSplit::Lines("a\r\n\r\nb")), (V{"a", "", "b"}));
    EXPECT_EQ(Copy(QuizTableSplit::Lines("a\n\rb")), (V{"a", "b"}));
    EXPECT_EQ(Copy(QuizTableSplit::Lines("a\n\nb\r\rc\n")), (V{"a", "", "b", "", "c", ""}));
}

// Lines far beyond what std::regex survives split in one pass.
TEST(QuizTableSplitTest, MegabyteLine) {
    std::string line;
    const std::string unit = "\"quoted, text\",plain,";
    while (line.size() < (1u << 20)) line += unit;
    const auto fields = QuizTableSplit::Fields(line);
    const std::size_t units = line.size() / unit.size();
    ASSERT_EQ(fields.size(), 2 * units + 1);
    EXPECT_EQ(fields.front(), "\"quoted, text\"");
    EXPECT_EQ(fields[1], "plain");
    EXPECT_EQ(fields.back(), "");

    const std::string text = "header\n" + line + "\r\n" + line;
    const auto lines = QuizTableSplit::Lines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), line.size());
    EXPECT_EQ(lines[2].size(), line.size());
}

}  // namespace
}  // namespace qd
