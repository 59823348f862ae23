#pragma once
// The command line of `quizdeck`: which mode to run and the options every mode shares.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qd {

struct Options {
    enum class Mode { WINDOW, HEADLESS, DRIVE, CHECK_QUIZZES, HELP };

    Mode mode = Mode::WINDOW;
    std::string assets;                 ///< --assets DIR; empty: found from the executable's folder
    std::string prefs;                  ///< --prefs FILE or ":memory:"; empty: the user's store
    std::optional<std::uint64_t> seed;  ///< --seed N; absent: the random engine's own seed
    double fps = 60.0;                  ///< --fps N: the fixed step of headless runs and the driver
    bool fpsGiven = false;              ///< the window caps its frame rate only when asked to
    std::string scene = "scenes/main";  ///< --scene: an asset path, or a file path ending in .json
    int frames = 1;                     ///< --frames N (headless)
    std::string screenshot;             ///< --screenshot FILE (headless)
    bool debugLog = false;              ///< --debug-log: debug lines on standard error too
    int width = 540;                    ///< --size WxH: headless surface, driver screenshots, window
    int height = 960;
    std::vector<std::string> files;  ///< check-quizzes FILE...

    /// Reads `args` (without the program name). False with a one-line reason for a usage error.
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);
    /// The --help text.
    static std::string Usage();
};

}  // namespace qd
