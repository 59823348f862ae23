#include "engine/render/Jpeg.h"

#ifdef QD_HAVE_JPEG
#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>
#endif

namespace qd {

bool Jpeg::LooksLike(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

#ifndef QD_HAVE_JPEG

bool Jpeg::ReadRows(std::FILE*, int, const Limits&, const Header&, const Row&, std::string& error) {
    error = "JPEG pictures are not supported in this build";
    return false;
}

bool Jpeg::ReadRows(const std::uint8_t*, std::size_t, int, const Limits&, const Header&, const Row&,
                    std::string& error) {
    error = "JPEG pictures are not supported in this build";
    return false;
}

#else

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the read below. Only C objects live between the jump's two ends, so nothing is skipped.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegExitWithError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a damaged stretch of data the decoder fills in) are not failures: the picture still
// comes out, as a phone's gallery would show it.
void JpegIgnoreMessage(j_common_ptr, int) {}

struct JpegScanLimit {
    jpeg_progress_mgr base;
    int maxScans;
};

void JpegCountScans(j_common_ptr cinfo) {
    auto* limit = reinterpret_cast<JpegScanLimit*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->is_decompressor && dinfo->input_scan_number > limit->maxScans) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(manager->message, sizeof manager->message, "JPEG of more than %d scans", limit->maxScans);
        std::longjmp(manager->jump, 1);
    }
}

/// The shrink factor's denominator: the largest of 8, 4, 2 that keeps the longer side at least
/// `keepSide`, else 1.
unsigned JpegScaleDenominator(unsigned width, unsigned height, int keepSide) {
    if (keepSide <= 0) return 1;
    const unsigned longer = width > height ? width : height;
    for (unsigned denom : {8u, 4u, 2u}) {
        if ((longer + denom - 1) / denom >= static_cast<unsigned>(keepSide)) return denom;
    }
    return 1;
}

// The whole read, apart from where the bytes come from: false with the reason in errors.message,
// or with `refused` set when the header callback said no.
bool JpegReadBody(jpeg_decompress_struct& cinfo, JpegErrorManager& errors, int keepSide, const Jpeg::Limits& limits,
                  const Jpeg::Header& header, const Jpeg::Row& row, std::vector<std::uint8_t>& line, bool& refused) {
    refused = false;
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(errors.message, sizeof errors.message, "CMYK JPEG pictures are not supported");
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = JpegScaleDenominator(cinfo.image_width, cinfo.image_height, keepSide);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.mem->max_memory_to_use = static_cast<long>(limits.maxDecoderBytes);
    jpeg_calc_output_dimensions(&cinfo);
    if (!header(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height))) {
        refused = true;
        return false;
    }
    jpeg_start_decompress(&cinfo);
    line.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {line.data()};
        const int y = static_cast<int>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "JPEG data ends early");
            return false;
        }
        row(y, line.data());
    }
    // The file's tail (markers after the picture) is not needed.
    jpeg_abort_decompress(&cinfo);
    return true;
}

/// Everything a read needs, as plain pointers: it crosses the guarded frame below.
struct JpegRun {
    jpeg_decompress_struct* cinfo;
    JpegErrorManager* errors;
    JpegScanLimit* scans;
    int keepSide;
    const Jpeg::Limits* limits;
    const Jpeg::Header* header;
    const Jpeg::Row* row;
    std::vector<std::uint8_t>* line;
    bool* refused;
    void* source;
};

template <typename SetSource>
bool JpegRunSteps(JpegRun& run) {
    jpeg_create_decompress(run.cinfo);
    run.scans->base.progress_monitor = JpegCountScans;
    run.scans->maxScans = run.limits->maxScans;
    run.cinfo->progress = &run.scans->base;
    (*static_cast<SetSource*>(run.source))(*run.cinfo);
    return JpegReadBody(*run.cinfo, *run.errors, run.keepSide, *run.limits, *run.header, *run.row, *run.line,
                        *run.refused);
}

// The landing point of libjpeg's error jump. No C++ object lives in this frame (the browser
// build's WebAssembly exceptions cannot share a function with setjmp), and the frames the jump
// skips hold none either.
bool JpegGuarded(JpegRun& run, bool (*steps)(JpegRun&)) {
    if (setjmp(run.errors->jump)) return false;
    return steps(run);
}

template <typename SetSource>
bool JpegDecode(SetSource& setSource, JpegErrorManager& errors, int keepSide, const Jpeg::Limits& limits,
                const Jpeg::Header& header, const Jpeg::Row& row, std::vector<std::uint8_t>& line, bool& refused) {
    jpeg_decompress_struct cinfo{};
    JpegScanLimit scans{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegExitWithError;
    errors.base.emit_message = JpegIgnoreMessage;
    errors.message[0] = '\0';
    JpegRun run{&cinfo, &errors, &scans, keepSide, &limits, &header, &row, &line, &refused, &setSource};
    const bool ok = JpegGuarded(run, JpegRunSteps<SetSource>);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

template <typename SetSource>
bool JpegReadWith(SetSource setSource, int keepSide, const Jpeg::Limits& limits, const Jpeg::Header& header,
                  const Jpeg::Row& row, std::string& error) {
    JpegErrorManager errors{};
    std::vector<std::uint8_t> line;
    bool refused = false;
    const bool ok = JpegDecode(setSource, errors, keepSide, limits, header, row, line, refused);
    if (!ok && !refused) error = std::string("JPEG: ") + errors.message;
    return ok;
}

}  // namespace

bool Jpeg::ReadRows(std::FILE* file, int keepSide, const Limits& limits, const Header& header, const Row& row,
                    std::string& error) {
    return JpegReadWith([file](jpeg_decompress_struct& cinfo) { jpeg_stdio_src(&cinfo, file); }, keepSide, limits,
                        header, row, error);
}

bool Jpeg::ReadRows(const std::uint8_t* bytes, std::size_t size, int keepSide, const Limits& limits,
                    const Header& header, const Row& row, std::string& error) {
    if (size == 0) {
        error = "JPEG: no bytes";
        return false;
    }
    return JpegReadWith(
        [bytes, size](jpeg_decompress_struct& cinfo) {
            jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(size));
        },
        keepSide, limits, header, row, error);
}

#endif

}  // namespace qd
