#include "content/QuizTableSplit.h"

#include <algorithm>
#include <cstring>

namespace qd {
namespace {

// Calls `cut(i)` for every separating comma at index i, left to right.
template <class Cut>
void ForEachSeparator(std::string_view line, Cut&& cut) {
    // A comma at i separates when the quotes after it are even in number. Quotes after i are the
    // total minus the quotes seen up to i, so one count up front and one running count suffice.
    const auto total = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    std::size_t seen = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            ++seen;
        } else if (c == ',' && ((total - seen) & 1u) == 0) {
            cut(i);
        }
    }
}

}  // namespace

std::vector<std::string_view> QuizTableSplit::Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    ForEachSeparator(line, [&](std::size_t comma) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    });
    fields.push_back(line.substr(start));
    return fields;
}

std::size_t QuizTableSplit::FieldCount(std::string_view line) {
    std::size_t count = 1;
    ForEachSeparator(line, [&](std::size_t) { ++count; });
    return count;
}

std::vector<std::string_view> QuizTableSplit::Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    Lines(text, lines);
    return lines;
}

void QuizTableSplit::Lines(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    const char* const end = text.data() + text.size();
    // The next LF and the next CR at or after the scan position (end when there is none). Tables
    // use one kind of break almost always, so memchr runs once per line for that kind and once in
    // all for the other.
    auto find = [end](const char* from, char c) {
        const void* hit = from == end ? nullptr : std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* start = text.data();
    const char* nextLf = find(start, '\n');
    const char* nextCr = find(start, '\r');
    while (nextLf != end || nextCr != end) {
        const char* brk = std::min(nextLf, nextCr);
        out.emplace_back(start, static_cast<std::size_t>(brk - start));
        // CR LF and LF CR are single breaks: a break character followed by the other one.
        const char other = *brk == '\n' ? '\r' : '\n';
        start = brk + 1;
        if (start != end && *start == other) ++start;
        if (nextLf < start) nextLf = find(start, '\n');
        if (nextCr < start) nextCr = find(start, '\r');
    }
    out.emplace_back(start, static_cast<std::size_t>(end - start));
}

}  // namespace qd
