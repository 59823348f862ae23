// A phone photo picked from the gallery, read and fitted within the 256 pixels a side the profile
// keeps: the time of one pick and the peak memory it adds. "Whole" is the way a pick used to be
// read (the PNG decoded whole, then filtered down); "Streamed" is PictureScale::LoadFile (PNG row by
// row, JPEG shrunk while decoding, into an area average). Peak memory is measured in a child
// process per pick (its peak resident size over that of a child that reads nothing), so that one
// variant's pages do not count for the next.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/render/PictureScale.h"
#include "engine/render/Png.h"
#include "profile/PngFiles.h"

namespace {

namespace fs = std::filesystem;

qd::Pixels Photo(int w, int h) {
    // Smooth colour with some texture, so that the files are of a photo's size and not trivially small.
    qd::Pixels p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 255 / w + (noise >> 29));
            px[1] = static_cast<std::uint8_t>(y * 255 / h + (noise >> 30));
            px[2] = static_cast<std::uint8_t>((x + y) / 16);
            px[3] = 255;
        }
    }
    return p;
}

/// The sample files, written once: 16 MP PNG and JPEG, 48 MP JPEG.
const fs::path& Files() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qd-bench-pick-" + std::to_string(::getpid()));
        fs::create_directories(d);
        const qd::Pixels sixteen = Photo(4608, 3456);
        std::string error;
        qd::Png::SaveFile(d / "16mp.png", sixteen, error);
        qd::pngfiles::Write(d / "16mp.jpg", qd::pngfiles::EncodeJpeg(sixteen));
        qd::pngfiles::Write(d / "48mp.jpg", qd::pngfiles::EncodeJpeg(Photo(8000, 6000)));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("qd-bench-pick-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

bool Whole(const fs::path& file) {
    std::string error;
    auto pixels = qd::Png::LoadFile(file, error);
    return pixels && qd::PictureScale::FitWithin(*pixels, 256, error);
}

bool Streamed(const fs::path& file) {
    std::string error;
    return static_cast<bool>(qd::PictureScale::LoadFile(file, 256, error));
}

/// The peak resident memory, in MB, that one `pick` adds in a child process.
double PeakMegabytes(const std::function<bool()>& pick) {
    auto childPeak = [](const std::function<bool()>& work) -> long {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            if (work) work();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const long kb = usage.ru_maxrss;
            (void)!write(fds[1], &kb, sizeof kb);
            _exit(0);
        }
        close(fds[1]);
        long kb = -1;
        (void)!read(fds[0], &kb, sizeof kb);
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        return kb;
    };
    return static_cast<double>(childPeak(pick) - childPeak(nullptr)) / 1024.0;
}

void Pick(benchmark::State& state, bool (*read)(const fs::path&), const char* name) {
    const fs::path file = Files() / name;
    for (auto _ : state) {
        if (!read(file)) state.SkipWithError("the picture did not load");
    }
    state.counters["peak_MB"] = PeakMegabytes([&] { return read(file); });
}

BENCHMARK_CAPTURE(Pick, Whole_16mp_png, Whole, "16mp.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, Streamed_16mp_png, Streamed, "16mp.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, Streamed_16mp_jpeg, Streamed, "16mp.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, Streamed_48mp_jpeg, Streamed, "48mp.jpg")->Unit(benchmark::kMillisecond);

}  // namespace
