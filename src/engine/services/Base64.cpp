/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters, by way of a 24-bit
 * group held in a 32-bit integer. One alphabet serves both directions: encoding indexes it, and
 * decoding looks bytes up in a reverse table built from it at compile time. The decoder that takes
 * an error string does the checking; the other calls it and logs the reason. Bytes are returned
 * only when the whole text has passed.
 */
#include "engine/services/Base64.h"

#include <array>

#include "engine/core/Log.h"

namespace qd {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Slots start at -1, so a byte outside the alphabet, '=' included, reads as negative, while 'A'
// gives 0 and '/' gives 63.
constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // A single byte fills two characters, the second completed with four zero bits: 0x66 gives
        // the indices 25 and 32, so "Zg==".
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text, std::string& error) {
    if (text.size() % 4 != 0) {
        error = "Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4";
        return std::nullopt;
    }
    std::size_t padding = 0;
    // Counts two '=' at most; a third one falls on a data position below and is refused as
    // misplaced.
    if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            unsigned char c = static_cast<unsigned char>(text[i + j]);
            bool isPad = last && j >= 4 - padding;
            if (isPad) {
                // A pad still shifts the group, so the real bytes end up in the same bit positions
                // as in a full group.
                n <<= 6;
                continue;
            }
            int v = kReverse[c];
            if (v < 0) {
                error = c == '='
                            ? "Base64 padding at offset " + std::to_string(i + j) + " is misplaced"
                            : "Base64 text has a character outside the alphabet at offset " + std::to_string(i + j);
                return std::nullopt;
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (!(last && padding == 2)) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (!(last && padding >= 1)) out.push_back(static_cast<std::uint8_t>(n));
        // Canonical form only: the bits that padding hides must be zero.
        if (last && ((padding == 2 && (n & 0xFFFF) != 0) || (padding == 1 && (n & 0xFF) != 0))) {
            // "Zg==" gives n = 0x660000 and passes; "Zh==" gives 0x661000, whose low 16 bits are
            // not zero, and ends here.
            error = "Base64 text has non-zero padding bits";
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    std::string error;
    auto result = Decode(text, error);
    if (!result) Log::Error(error);
    return result;
}

}  // namespace qd
