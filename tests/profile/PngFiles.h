/*
 * Builds picture files as bytes in memory, so that tests need no stored samples. A filled picture
 * goes through one of three encoders, the result may then be damaged on a copy, and the last step
 * writes it to disk. The hand-made PNGs share one checksum routine, and the interlaced encoder
 * borrows the signature and header of the claiming one and patches them. Nothing is kept between
 * calls.
 */
#pragma once
// Picture files for the profile tests: plain and interlaced PNGs, JPEGs, damaged ones, and a
// header that claims a picture far beyond any limit (a decompression bomb's shape) with valid
// checksums.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace qd::pngfiles {

inline Pixels Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Pixels p{w, h, {}};
    // The cast comes first so that the product is worked out in size_t and not in int.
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
    // A failed encoding comes back as an empty vector, and its error text is dropped.
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Returns the running value without the final inversion, so callers apply the XOR with 0xFFFFFFFF
// themselves.
inline std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

/// A PNG signature and IHDR claiming `w` x `h` RGBA pixels, with a few bytes of IDAT and IEND.
inline std::vector<std::uint8_t> ClaimingHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one chunk: the length of the data alone, the type, the data, then the checksum over
    // type and data.
    auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        auto be = [&](std::uint32_t v) {
            // Highest byte first, as PNG stores its numbers.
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
    // Eight bits per sample, colour type 6 (RGBA), default compression and filtering, no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    // The same eight bytes whatever size is claimed, so the file is 8 + 25 + 20 + 12 = 65 bytes
    // long.
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return out;
}

/// `png` with one byte of its image data flipped (its checksum no longer matches).
inline std::vector<std::uint8_t> Corrupt(std::vector<std::uint8_t> png) {
    // Starts after the 8-byte signature, and the bound keeps the flipped byte inside the vector.
    // Without an IDAT chunk the bytes come back unchanged.
    for (std::size_t i = 8; i + 8 < png.size(); ++i) {
        if (png[i] == 'I' && png[i + 1] == 'D' && png[i + 2] == 'A' && png[i + 3] == 'T') {
            // The data begins at i + 4, so this is its third byte, past the two of the zlib
            // header.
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

/// `p` as a baseline JPEG of `quality` (alpha dropped), through libjpeg's own encoder.
inline std::vector<std::uint8_t> EncodeJpeg(const Pixels& p, int quality = 90) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // Set before the compressor is created, as creating it may already report an error through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer of size 0 makes libjpeg allocate one with malloc, which is why it is freed by
    // hand at the end.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(p.width);
    cinfo.image_height = static_cast<JDIMENSION>(p.height);
    cinfo.input_components = 4;
    // Must be set before jpeg_set_defaults, which picks the file's colour space from it. The
    // extended RGBA input ignores the fourth byte.
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library's row type is not const, but compressing only reads the row. Writing it
        // advances next_scanline, which drives the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&p.rgba[static_cast<std::size_t>(cinfo.next_scanline) * p.width * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last bytes; `out` and `size` are final only after this.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

/// `p` as an Adam7-interlaced PNG (stored, uncompressed deflate blocks): the encoder of ours
/// writes plain PNGs only.
inline std::vector<std::uint8_t> EncodeInterlaced(const Pixels& p) {
    // First column and row of each pass, and the steps between its pixels.
    static constexpr int xs[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int ys[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<std::uint8_t> raw;
    for (int pass = 0; pass < 7; ++pass) {
        // A pass without pixels adds no rows, not even filter bytes. A 1x1 picture has only the
        // first pass.
        if (xs[pass] >= p.width || ys[pass] >= p.height) continue;
        for (int y = ys[pass]; y < p.height; y += dy[pass]) {
            // Each row of a pass starts with its filter type; 0 means unfiltered.
            raw.push_back(0);
            for (int x = xs[pass]; x < p.width; x += dx[pass]) {
                const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
                raw.insert(raw.end(), px, px + 4);
            }
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A stored block's length has 16 bits, hence 65535. 70000 bytes become blocks of 65535 and
    // 4465, the second marked as the last. The `at == 0` test still gives empty data one block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // The length and its bitwise complement, both low byte first, unlike PNG's own numbers.
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    std::uint32_t a = 1, b = 0;
    // Adler-32 over the uncompressed rows, which ends a zlib stream with its high byte first.
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    for (std::uint32_t v : {b >> 8, b, a >> 8, a}) z.push_back(static_cast<std::uint8_t>(v));
    std::vector<std::uint8_t> out =
        ClaimingHeader(static_cast<std::uint32_t>(p.width), static_cast<std::uint32_t>(p.height));
    out.resize(8 + 12 + 13);  // signature and IHDR only
    // Index 28: signature 8, length and type 8, then the last of the 13 header bytes.
    out[8 + 8 + 12] = 1;      // the interlace method
    // IHDR's checksum again, over its type and data.
    const std::uint32_t crc = Crc(&out[12], 17) ^ 0xFFFFFFFFu;
    // Cuts off the old checksum; the new one covers the 4 type bytes and 13 data bytes, 17 in all.
    out.resize(8 + 8 + 13);
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> s));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const std::uint32_t c = Crc(body.data(), body.size()) ^ 0xFFFFFFFFu;
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(c >> s));
    };
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

}  // namespace qd::pngfiles
