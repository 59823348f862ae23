#pragma once
// JPEG reading through libjpeg-turbo, row by row, so that a photo of tens of megapixels never
// needs its whole decoded picture in memory. The decoder shrinks by 1/2, 1/4 or 1/8 while it
// decodes (from the DCT coefficients, which is nearly free), as far as it can while the longer
// side stays at least the size asked for.
//
// Built in when QD_HAVE_JPEG is defined (every build of ours has it, the browser's included);
// without it every read answers "JPEG pictures are not supported in this build".

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace qd {

class Jpeg {
public:
    /// The first bytes of every JPEG file.
    static bool LooksLike(const std::uint8_t* bytes, std::size_t size);

    /// Called once with the size the rows will have (after the decoder's own shrinking); false
    /// stops the read (the caller sets the reason).
    using Header = std::function<bool(int width, int height)>;
    /// Called once per row, top to bottom, with `width` RGBA pixels.
    using Row = std::function<void(int y, const std::uint8_t* rgba)>;

    struct Limits {
        /// Progressive files keep every coefficient in memory; more than this is refused.
        long long maxDecoderBytes = 256LL * 1024 * 1024;
        /// A progressive file of more scans than this is damaged or hostile (each costs a pass).
        int maxScans = 500;
    };

    /// Reads the JPEG in `file` from its current position, shrunk while decoding no further than
    /// `keepSide` on the longer side (0: not at all). False with the reason in `error` (left
    /// empty when `header` refused the size: the caller knows why).
    static bool ReadRows(std::FILE* file, int keepSide, const Limits& limits, const Header& header, const Row& row,
                         std::string& error);
    /// The same over bytes in memory.
    static bool ReadRows(const std::uint8_t* bytes, std::size_t size, int keepSide, const Limits& limits,
                         const Header& header, const Row& row, std::string& error);
};

}  // namespace qd
