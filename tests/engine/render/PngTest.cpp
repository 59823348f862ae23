/*
 * Encodes and decodes RGBA pictures, in memory and through files, and checks that damaged or
 * oversized input is refused with a message. Gradient supplies the pixels for the round trips and
 * for the valid bytes that are later cut or altered. HeaderClaiming uses PutU32 and Crc32 to build
 * a header whose checksum is right, so a refusal comes from the claimed size and not from a
 * damaged chunk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/render/Png.h"

namespace qd {
namespace {

// The four channels follow different formulas, so swapped channels, rows or columns show up in a
// comparison. Values wrap at 256: x = 40 gives red 280, stored as 24.
Pixels Gradient(int w, int h) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            px[0] = static_cast<std::uint8_t>(x * 7);
            px[1] = static_cast<std::uint8_t>(y * 13);
            px[2] = static_cast<std::uint8_t>(x ^ y);
            px[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return p;
}

// The bitwise CRC-32 that PNG chunks use. `0u - (crc & 1u)` is all ones when the low bit is set
// and zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// A well-formed PNG signature and header chunk that claim `w` x `h` pixels, then a little junk
/// where the image data would be.
std::vector<std::uint8_t> HeaderClaiming(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    PutU32(chunk, w);
    PutU32(chunk, h);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    // The length counts the data alone, 4 + 4 + 5 = 13 bytes, while the checksum below also covers
    // the four type letters.
    PutU32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    PutU32(out, Crc32(chunk.data(), chunk.size()));
    out.resize(out.size() + 64, 0);
    return out;
}

TEST(PngTest, RoundTripKeepsEveryPixel) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 5}, std::pair{64, 64}}) {
        Pixels original = Gradient(w, h);
        std::string error;
        auto bytes = Png::Encode(original, error);
        ASSERT_TRUE(bytes) << error;
        auto decoded = Png::Decode(*bytes, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->rgba, original.rgba);
    }
}

TEST(PngTest, FilesRoundTripAndMissingFilesFail) {
    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("qd_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    Pixels original = Gradient(20, 10);
    ASSERT_TRUE(Png::SaveFile(dir / "a.png", original, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.partial"));
    auto loaded = Png::LoadFile(dir / "a.png", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->rgba, original.rgba);

    EXPECT_FALSE(Png::LoadFile(dir / "missing.png", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    EXPECT_FALSE(Png::SaveFile(dir / "no" / "such" / "dir.png", original, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST(PngTest, BrokenInputIsRejectedWithAReason) {
    std::string error;
    auto good = Png::Encode(Gradient(16, 16), error);
    ASSERT_TRUE(good);

    std::vector<std::vector<std::uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'});
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    inputs.push_back(garbage);
    // The cuts leave the signature alone (8), a header broken off after its width (20), a complete
    // header chunk (8 + 4 + 4 + 13 + 4 = 33) and a few bytes beyond it (50).
    for (std::size_t cut : {8u, 20u, 33u, 50u}) inputs.emplace_back(good->begin(), good->begin() + cut);
    inputs.emplace_back(good->begin(), good->end() - 40);  // image data cut short
    std::vector<std::uint8_t> flipped = *good;
    flipped[flipped.size() / 2] ^= 0xFF;  // damaged image data (the checksum catches it)
    inputs.push_back(flipped);

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        error.clear();
        EXPECT_FALSE(Png::Decode(inputs[i], error)) << "input " << i;
        EXPECT_FALSE(error.empty()) << "input " << i;
    }
}

TEST(PngTest, OversizedPicturesAreRefusedBeforeDecoding) {
    std::string error;
    EXPECT_FALSE(Png::Decode(HeaderClaiming(Png::kMaxSide + 1, 4), error));
    EXPECT_FALSE(error.empty());
    // Within the side limit but far too many pixels: refused without allocating for them.
    EXPECT_FALSE(Png::Decode(HeaderClaiming(Png::kMaxSide, Png::kMaxSide), error));
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;
    // The product is 2^60, which is 0 when cut to 32 bits, so the check must not count pixels in
    // 32 bits.
    EXPECT_FALSE(Png::Decode(HeaderClaiming(1u << 30, 1u << 30), error));

    Pixels bad;
    bad.width = 4;
    bad.height = 4;
    // A 4 x 4 picture needs 64 bytes, so 10 do not match its size.
    bad.rgba.resize(10);
    EXPECT_FALSE(Png::Encode(bad, error));
    EXPECT_NE(error.find("expected"), std::string::npos) << error;
    bad.width = 0;
    EXPECT_FALSE(Png::Encode(bad, error));
}

}  // namespace
}  // namespace qd
