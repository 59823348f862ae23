/*
 * Checks UTF-8 and walks it, first by code point and then by the character a reader sees.
 * SequenceLength is the strict decoder: FirstInvalid steps by it, and Next uses it to choose
 * between decoding and the replacement value. NextCharacter reads code points through Next and
 * keeps extending while the pair at hand joins, and CharacterCut repeats that up to a byte limit.
 * Counting and indexing code points skip the decoder and look only at which bytes are
 * continuations. No state is kept between calls.
 */
#include "engine/core/Utf8.h"

#include <cstdint>
#include <cstring>

namespace qd::utf8 {
namespace {

// Both ends are included, so a single code point is written with first equal to last.
struct Range {
    char32_t first, last;
};

// What stays with the code point before it: combining marks of the common scripts, variation
// selectors, the zero-width non-joiner, emoji modifiers and tags, and the spacing marks and
// vowel signs that Unicode counts as extending.
constexpr Range kExtend[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},   {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED},   {0x0900, 0x0903},   {0x093A, 0x093C},   {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0981, 0x0983},   {0x09BC, 0x09BC},   {0x09BE, 0x09CD},   {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200C, 0x200C},   {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};
// Kept out of kExtend because it works in both directions: it joins what precedes it and also
// binds whatever follows.
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool In(char32_t cp, const Range* begin, const Range* end) {
    for (const Range* r = begin; r != end; ++r) {
        if (cp >= r->first && cp <= r->last) return true;
    }
    return false;
}
bool IsExtend(char32_t cp) { return In(cp, std::begin(kExtend), std::end(kExtend)); }
bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Hangul: leading consonants, vowels and trailing consonants, and the precomposed syllables
// (LV without a trailing part, LVT with one).
enum class Hangul { NONE, L, V, T, LV, LVT };
// Precomposed syllables come in blocks of 28, the first of each having no trailing consonant:
// 0xAC00 is LV, 0xAC01 to 0xAC1B are LVT, and 0xAC1C is LV again.
Hangul HangulKind(char32_t cp) {
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C)) return Hangul::L;
    if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6)) return Hangul::V;
    if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB)) return Hangul::T;
    if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 == 0 ? Hangul::LV : Hangul::LVT;
    return Hangul::NONE;
}
bool HangulJoins(Hangul before, Hangul after) {
    switch (before) {
        case Hangul::L:
            return after == Hangul::L || after == Hangul::V || after == Hangul::LV || after == Hangul::LVT;
        case Hangul::V:
        case Hangul::LV:
            return after == Hangul::V || after == Hangul::T;
        case Hangul::T:
        case Hangul::LVT:
            return after == Hangul::T;
        case Hangul::NONE:
            return false;
    }
    return false;
}

}  // namespace

// `i` must be below the size of `s`, as the lead byte is read before any bounds check.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so refusing them here leaves the
    // overlong test below with just lengths 3 and 4.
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
        if (!IsContinuation(static_cast<char>(byte(i + k)))) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::size_t FirstInvalid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Scenes, templates and tables are mostly ASCII: eight bytes at a time while no byte has
        // its top bit set.
        for (std::uint64_t word = 0; i + sizeof word <= s.size(); i += sizeof word) {
            // Copied rather than read through a cast pointer, since `i` can stand at any
            // alignment.
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080ULL) break;
        }
        if (i >= s.size()) break;
        const std::size_t n = SequenceLength(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

char32_t Next(std::string_view s, std::size_t& i) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) {
        // Moving one byte even on malformed input guarantees that loops over Next finish.
        ++i;
        return 0xFFFD;
    }
    // Indexed by sequence length; entry 0 is only a filler, as length 0 has returned above.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[i]) & kLeadMask[n];
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

std::size_t CodePointCount(std::string_view s) {
    std::size_t count = 0;
    for (char c : s) count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::size_t CodePointOffset(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        // The short circuit makes `index` drop only at bytes that start a code point. For C3 A9 61
        // and index 1, it falls to 0 at the first byte, A9 is skipped, and the loop stops at
        // offset 2.
        if (!IsContinuation(s[i]) && index-- == 0) break;
    }
    return i;
}

std::size_t NextCharacter(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    char32_t previous = Next(s, i);
    int regionalRun = IsRegionalIndicator(previous) ? 1 : 0;
    while (i < s.size()) {
        // Reads ahead on a copy, so `i` still marks the end of the character when the code point
        // turns out not to join.
        std::size_t after = i;
        const char32_t cp = Next(s, after);
        bool joins = IsExtend(cp) || cp == kZeroWidthJoiner || previous == kZeroWidthJoiner ||
                     (previous == U'\r' && cp == U'\n') || HangulJoins(HangulKind(previous), HangulKind(cp));
        // `regionalRun` counts the indicators directly before `cp`. With four in a row, the second
        // joins at run 1, the third meets run 2 and breaks, leaving two flags.
        if (IsRegionalIndicator(cp)) {
            // Flags are pairs: a third indicator starts the next one.
            joins = joins || regionalRun % 2 == 1;
            ++regionalRun;
        } else {
            regionalRun = 0;
        }
        // Overrides the rules above: a combining mark or joiner after a lone CR does not attach to
        // it.
        if (previous == U'\r' && cp != U'\n') joins = false;
        if (!joins) break;
        previous = cp;
        i = after;
    }
    return i;
}

// The result can be 0 when the first character alone exceeds the limit: "e" with U+0301 takes
// three bytes, so a limit of 2 keeps nothing.
std::size_t CharacterCut(std::string_view s, std::size_t limit) {
    if (limit >= s.size()) return s.size();
    std::size_t cut = 0;
    for (std::size_t next = NextCharacter(s, 0); next <= limit && cut < s.size(); next = NextCharacter(s, cut)) {
        cut = next;
    }
    return cut;
}

}  // namespace qd::utf8
