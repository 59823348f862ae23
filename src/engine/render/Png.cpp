/*
 * Turns PNG bytes into RGBA pixels and back through libspng, and moves both to and from disk.
 * Whole-picture decoding checks the header's size before it allocates, and file loading reads the
 * bytes and hands them to it; the row-by-row path holds one line and passes each row to a
 * callback, so its picture may exceed those limits. Saving encodes in memory first, then writes a
 * temporary file and renames it. Nothing is shared between calls: each decode or encode makes its
 * own context. Failures come back as an empty result or false, with text in `error`.
 */
#include "engine/render/Png.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

namespace qd {
namespace {

// Frees the context on every return path, so the early returns below need no cleanup of their own.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

std::string SpngError(const char* what, int code) { return std::string(what) + ": " + spng_strerror(code); }

// Ancillary chunks (text, ICC profiles, ...) are never needed; these caps only keep a hostile file
// from making the decoder buffer megabytes of them.
constexpr std::size_t kChunkSizeLimit = 8u * 1024 * 1024;
constexpr std::size_t kChunkCacheLimit = 32u * 1024 * 1024;

}  // namespace

std::optional<Pixels> Png::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    return Decode(bytes, PngLimits{}, error);
}

// The order matters: limits go into the context before the source, the header is read and judged
// before `out` is sized, and only then are pixels decoded. A huge size claimed by a tiny file is
// thus refused before its pixels are allocated.
std::optional<Pixels> Png::Decode(std::span<const std::uint8_t> bytes, const PngLimits& limits, std::string& error) {
    // A caller can tighten the limits but not loosen them, and zero or negative values become 1. A
    // `maxSide` of 20000 becomes 8192, and 0 becomes 1, so the casts to unsigned below cannot
    // wrap.
    const int maxSide = std::clamp(limits.maxSide, 1, kMaxSide);
    const long long maxPixels = std::clamp(limits.maxPixels, 1LL, kMaxPixels);
    // Eight bytes is the length of the PNG signature; anything shorter, an empty span included,
    // stops here.
    if (bytes.size() < 8) {
        error = "not a PNG: only " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    Context ctx(spng_ctx_new(0));
    if (!ctx) {
        error = "PNG decoder could not be created";
        return std::nullopt;
    }
    spng_set_image_limits(ctx.get(), static_cast<std::uint32_t>(maxSide), static_cast<std::uint32_t>(maxSide));
    spng_set_chunk_limits(ctx.get(), kChunkSizeLimit, kChunkCacheLimit);
    // Damaged critical data is an error; damaged ancillary chunks are dropped.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) {
        error = SpngError("PNG", rc);
        return std::nullopt;
    }
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) {
        error = SpngError("PNG header", rc);
        return std::nullopt;
    }
    // Past this check both sides are from 1 to `maxSide`, so they fit the int fields of `Pixels`.
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > static_cast<std::uint32_t>(maxSide) ||
        ihdr.height > static_cast<std::uint32_t>(maxSide)) {
        error = "PNG of " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                " pixels is beyond the limit of " + std::to_string(maxSide) + " a side";
        return std::nullopt;
    }
    // Both sides may pass while the area does not: 8192x8192 is 67108864 pixels, four times the
    // default of 16777216. The product is taken in 64 bits so that it cannot overflow.
    if (static_cast<long long>(ihdr.width) * ihdr.height > maxPixels) {
        error = "PNG of " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + " pixels has more than " +
                std::to_string(maxPixels) + " pixels";
        return std::nullopt;
    }
    std::size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
        error = SpngError("PNG", rc);
        return std::nullopt;
    }
    Pixels out;
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    // Four bytes a pixel with no padding between rows: 100x50 must give 20000. Encode demands the
    // same layout, so a decoded picture can go straight back in.
    if (size != static_cast<std::size_t>(out.width) * out.height * 4) {
        error = "PNG decoder reported an unexpected image size";
        return std::nullopt;
    }
    out.rgba.resize(size);
    // SPNG_DECODE_TRNS applies the tRNS chunk; without it, pictures that keep their transparency
    // there would come out opaque.
    if (int rc = spng_decode_image(ctx.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        error = SpngError("PNG data", rc);
        return std::nullopt;
    }
    return out;
}

// The size is tested first, so a buffer shorter than the signature is not read.
bool Png::LooksLike(const std::uint8_t* bytes, std::size_t size) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::equal(kSignature, kSignature + 8, bytes);
}

namespace {

// Where each of Adam7's seven passes starts and how far it steps, in columns and rows.
constexpr int kPngPassXStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPngPassXStep[7] = {8, 8, 4, 4, 2, 2, 1};

// Both ReadRows overloads run through here and differ only in `setSource`, which attaches the file
// or the buffer to the new context. Rows are delivered as they are decoded, so a false result may
// follow rows already handed to `row`; the caller must then discard what it gathered.
template <typename SetSource>
bool PngReadRows(SetSource setSource, long long maxRowPixels, const Png::Header& header, const Png::Row& row,
                 std::string& error) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) {
        error = "PNG decoder could not be created";
        return false;
    }
    // The format's own limit: rows come one at a time, so only a row's width is bounded below.
    spng_set_image_limits(ctx.get(), 0x7FFFFFFFu, 0x7FFFFFFFu);
    spng_set_chunk_limits(ctx.get(), kChunkSizeLimit, kChunkCacheLimit);
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (int rc = setSource(ctx.get())) {
        error = SpngError("PNG", rc);
        return false;
    }
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) {
        error = SpngError("PNG header", rc);
        return false;
    }
    // Called before the width check, so the caller sees the size even of a picture refused just
    // after. A refusal returns without writing to `error`.
    if (!header(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height))) return false;
    if (static_cast<long long>(ihdr.width) > maxRowPixels) {
        error = "PNG rows of " + std::to_string(ihdr.width) + " pixels are wider than the limit of " +
                std::to_string(maxRowPixels);
        return false;
    }
    // With the progressive flag and no buffer this only prepares the decoder; the pixels are
    // pulled by spng_decode_row below.
    if (int rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
        error = SpngError("PNG", rc);
        return false;
    }
    // One full-width row, reused throughout. The pointer given to `row` is good only during the
    // call, and in an interlaced picture the columns outside the current pass do not belong to
    // that row.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(ihdr.width) * 4);
    int rc = 0;
    do {
        spng_row_info info{};
        // Asked before the row is decoded, because decoding moves the decoder on to the next one.
        rc = spng_get_row_info(ctx.get(), &info);
        if (rc) break;
        rc = spng_decode_row(ctx.get(), line.data(), line.size());
        // SPNG_EOI arrives together with the last row, which is still valid and must be delivered;
        // the loop condition then ends the loop.
        if (rc != 0 && rc != SPNG_EOI) break;
        const bool interlaced = ihdr.interlace_method != 0;
        // Picks the columns this pass fills: pass 1 starts at 4 and steps 8, so a picture 20 wide
        // gets columns 4 and 12. The clamp keeps the index inside the tables.
        const int pass = std::clamp(info.pass, 0, 6);
        row(static_cast<int>(info.row_num), line.data(), interlaced ? kPngPassXStart[pass] : 0,
            interlaced ? kPngPassXStep[pass] : 1);
    } while (rc == 0);
    if (rc != SPNG_EOI) {
        error = SpngError("PNG data", rc);
        return false;
    }
    return true;
}

}  // namespace

bool Png::ReadRows(std::FILE* file, long long maxRowPixels, const Header& header, const Row& row, std::string& error) {
    return PngReadRows([file](spng_ctx* ctx) { return spng_set_png_file(ctx, file); }, maxRowPixels, header, row,
                       error);
}

bool Png::ReadRows(std::span<const std::uint8_t> bytes, long long maxRowPixels, const Header& header, const Row& row,
                   std::string& error) {
    // The lambda copies the span, not the bytes, which must stay alive until the read returns.
    return PngReadRows([bytes](spng_ctx* ctx) { return spng_set_png_buffer(ctx, bytes.data(), bytes.size()); },
                       maxRowPixels, header, row, error);
}

std::optional<std::vector<std::uint8_t>> Png::Encode(const Pixels& pixels, std::string& error) {
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kMaxSide || pixels.height > kMaxSide) {
        error = "cannot encode a picture of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                " pixels";
        return std::nullopt;
    }
    std::size_t expected = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4;
    // The encoder is given this buffer with the header's size, so the two must agree exactly. The
    // sides were checked first, so a negative one cannot turn into a huge product.
    if (pixels.rgba.size() != expected) {
        error = "picture of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + " has " +
                std::to_string(pixels.rgba.size()) + " bytes of pixels, expected " + std::to_string(expected);
        return std::nullopt;
    }
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        error = "PNG encoder could not be created";
        return std::nullopt;
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(pixels.width);
    ihdr.height = static_cast<std::uint32_t>(pixels.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int rc = spng_set_ihdr(ctx.get(), &ihdr)) {
        error = SpngError("PNG header", rc);
        return std::nullopt;
    }
    // SPNG_FMT_PNG means the pixels already have the layout set in the header, 8-bit RGBA.
    // Finalizing writes the end of the PNG, which must be done before the buffer is fetched.
    if (int rc =
            spng_encode_image(ctx.get(), pixels.rgba.data(), pixels.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
        error = SpngError("PNG encoding", rc);
        return std::nullopt;
    }
    std::size_t length = 0;
    int rc = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &rc);
    if (!buffer) {
        error = SpngError("PNG encoding", rc);
        return std::nullopt;
    }
    // NOTE: the buffer is the caller's after spng_get_png_buffer and was made with malloc.
    const auto* begin = static_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint8_t> out(begin, begin + length);
    std::free(buffer);
    return out;
}

std::optional<Pixels> Png::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (size > static_cast<std::uintmax_t>(kMaxFileBytes)) {
        error = file.string() + ": " + std::to_string(size) + " bytes is too large for a picture";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that shrank after its size was taken, or a read error. An empty file passes
    // here and is refused by Decode.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = file.string() + ": could not be read";
        return std::nullopt;
    }
    auto pixels = Decode(bytes, error);
    if (!pixels) error = file.string() + ": " + error;
    return pixels;
}

bool Png::SaveFile(const std::filesystem::path& file, const Pixels& pixels, std::string& error) {
    // Encoding comes before any file is touched, so a picture that cannot be encoded leaves the
    // disk as it was.
    auto bytes = Encode(pixels, error);
    if (!bytes) {
        error = file.string() + ": " + error;
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::filesystem::path temp = file;
    // Appended to the whole name, so "a.png" becomes "a.png.partial" in the same folder, which
    // lets the rename replace the target without copying.
    temp += ".partial";
    // Renaming over a folder, a device or a link would replace something that is not a picture.
    for (const auto& path : {file, temp}) {
        std::error_code ec;
        // symlink_status looks at a link itself rather than what it points to. A path that does
        // not exist yet passes.
        const auto status = std::filesystem::symlink_status(path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = path.string() + ": not a regular file; left as it is";
            return false;
        }
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = file.string() + ": cannot be written";
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        // Closed before the test because buffered bytes may reach the disk only now; a full disk
        // can first show here.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            error = file.string() + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace qd
