#pragma once
// The one home of UTF-8 handling: checking it, walking it by code point, and finding where a
// character as a reader sees it ends, so that a cut never splits a letter from its combining mark
// or an emoji sequence (skin tone, joiner, flag) in half.
//
// "Character" follows Unicode's extended grapheme clusters closely enough for names and labels:
// combining marks, variation selectors, emoji modifiers and tags stay with what they follow, a
// zero-width joiner binds the next code point, regional indicators pair into flags, Hangul jamo
// join into syllables and CR LF is one. Scripts whose clusters need more (Indic conjuncts) are cut
// at least at a code point.

#include <cstddef>
#include <string_view>

namespace qd::utf8 {

/// Whether `c` continues a sequence (10xxxxxx) rather than starting one.
constexpr bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The length of the well-formed sequence at `s[i]` (1 to 4), or 0 when it is malformed: a stray
/// continuation, a truncated sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t SequenceLength(std::string_view s, std::size_t i);
/// The offset of the first byte that is not well-formed UTF-8; npos when all of it is.
std::size_t FirstInvalid(std::string_view s);
inline bool IsValid(std::string_view s) { return FirstInvalid(s) == std::string_view::npos; }

/// The code point at `s[i]`, moving `i` past it; a malformed byte reads as U+FFFD and is passed
/// over alone.
char32_t Next(std::string_view s, std::size_t& i);
/// Code points in `s`: the bytes that start one (a malformed lead byte counts, a stray
/// continuation byte does not, so every count and offset below agrees on damaged text too).
std::size_t CodePointCount(std::string_view s);
/// The byte offset of code point `index`, its continuation bytes before it belonging to the code
/// point they follow (the size of `s` when `index` is past the end).
std::size_t CodePointOffset(std::string_view s, std::size_t index);

/// The byte offset where the character that starts at `i` ends.
std::size_t NextCharacter(std::string_view s, std::size_t i);
/// The longest prefix of `s` no longer than `limit` bytes that ends between two characters.
std::size_t CharacterCut(std::string_view s, std::size_t limit);

}  // namespace qd::utf8
