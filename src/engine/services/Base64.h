#pragma once
// Base64 text encoding, standard alphabet with "=" padding (RFC 4648 section 4). The profile
// picture is stored this way, so decoding is strict: anything outside that form is refused.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    /// The decoded bytes, or nothing (with an error in the log) when `text` is not canonical
    /// padded Base64: wrong length, a character outside the alphabet, misplaced padding or
    /// non-zero padding bits.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
    /// Decode without logging; `error` receives the reason on failure.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text, std::string& error);
};

}  // namespace qd
