#pragma once
// The quiz table's two splits, done by linear scans instead of regular expressions.
//
// The table format is defined by two patterns (CSVReader::SPLIT_RE and CSVReader::LINE_SPLIT_RE).
// Running them through std::regex is quadratic and recursive in libstdc++ (GCC bug 86164: about a
// second on a 24 KB line, a stack overflow on a 70 KB one), so these scanners produce exactly the
// pieces the patterns produce, in one pass each, as views into the caller's text.
//
// NOTE: both keep every empty piece, including a final one ("a,b," is three fields, a table that
// ends in a line break has a final empty line) and the single piece of an empty text. This is
// where they differ from std::sregex_token_iterator, which drops a final empty piece.

#include <cstddef>
#include <string_view>
#include <vector>

namespace qd {

class QuizTableSplit {
public:
    /// The fields of one line: a comma separates iff an even number of double-quote characters
    /// follows it up to the end of the line, i.e. it stands outside a quoted section.
    /// The views point into `line`.
    static std::vector<std::string_view> Fields(std::string_view line);
    /// Only the number of pieces Fields would give, without building them.
    static std::size_t FieldCount(std::string_view line);

    /// The lines of a table: CR LF, LF CR, LF and CR are each one break, tried in that order at
    /// the leftmost position (so CR LF CR LF is two breaks, LF CR one). The views point into `text`.
    static std::vector<std::string_view> Lines(std::string_view text);
    /// Same as Lines, reusing `out` (cleared first) so a caller can keep its capacity.
    static void Lines(std::string_view text, std::vector<std::string_view>& out);
};

}  // namespace qd
