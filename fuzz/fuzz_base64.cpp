// Base64 decoding of arbitrary text: never crashes, and whatever it accepts is canonical, so
// encoding the result gives the input back.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto decoded = qd::Base64::Decode(text, error);
    if (decoded && qd::Base64::Encode(*decoded) != text) std::abort();
    if (!decoded && error.empty()) std::abort();
    return 0;
}
