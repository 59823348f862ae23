#pragma once
// Picture files for the profile tests: plain PNGs, damaged ones, and a header that claims a
// picture far beyond any limit (a decompression bomb's shape) with valid checksums.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace qd::pngfiles {

inline Pixels Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Pixels p{w, h, {}};
    p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = 255;
    }
    return p;
}

inline std::vector<std::uint8_t> Encode(const Pixels& p) {
    std::string error;
    auto bytes = Png::Encode(p, error);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

inline std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

/// A PNG signature and IHDR claiming `w` x `h` RGBA pixels, with a few bytes of IDAT and IEND.
inline std::vector<std::uint8_t> ClaimingHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        auto be = [&](std::uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
        };
        be(static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be(Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
    };
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {w, h}) {
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
    }
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return out;
}

/// `png` with one byte of its image data flipped (its checksum no longer matches).
inline std::vector<std::uint8_t> Corrupt(std::vector<std::uint8_t> png) {
    for (std::size_t i = 8; i + 8 < png.size(); ++i) {
        if (png[i] == 'I' && png[i + 1] == 'D' && png[i + 2] == 'A' && png[i + 3] == 'T') {
            png[i + 6] ^= 0x5A;
            break;
        }
    }
    return png;
}

inline std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> png) {
    png.resize(png.size() / 2);
    return png;
}

inline void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qd::pngfiles
