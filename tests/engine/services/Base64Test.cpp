// Base64 with the standard alphabet and "=" padding; decoding takes the canonical form only.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Base64.h"

namespace qd {
namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64, KnownVectors) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(AsText(*decoded), plain);
    }
}

TEST(Base64, RoundTripsRandomBytes) {
    Random::Seed(7);
    for (int n = 0; n < 300; ++n) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(Random::Range(0, 256));
        auto decoded = Base64::Decode(Base64::Encode(bytes));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, bytes);
    }
}

TEST(Base64, RejectsAnythingButTheCanonicalForm) {
    const char* bad[] = {
        "Zg",        // no padding
        "Zg=",       // short padding
        "Zm9v\n",    // line break
        "Zm 9v",     // blank
        "Zm-_",      // URL-safe alphabet
        "Z===",      // too much padding
        "Zg==Zm9v",  // padding in the middle
        "=Zm9",      // padding first
        "Zh==",      // non-zero bits under the padding
        "Zm9=",      // the same with one pad
    };
    for (const char* text : bad) {
        LogCapture log;
        EXPECT_FALSE(Base64::Decode(text)) << text;
        EXPECT_TRUE(log.HasError("Base64")) << text;
    }
}

}  // namespace
}  // namespace qd
