/*
 * Turns the argument list into an Options, or into a one-line reason why it cannot. Parse walks
 * the list and wraps each entry in an Arg, which splits off an inline value and can consume the
 * following entry. Switches are handled in Parse itself; names that TakesValue accepts go on to
 * SetValue, which checks the text with the small parsers and stores it. Rules that involve more
 * than one option wait until the whole list is read.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qd {
namespace {

constexpr int kMaxFrames = 10'000'000;
constexpr int kMaxSide = 8192;

// Succeeds only when the whole text is one number that fits T. from_chars skips no spaces and
// takes no plus sign, and it stops at the first foreign character, so "12x" ends before the x and
// fails the end test. A minus sign is accepted for signed types only.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// stod throws when there is no number or it is out of range, hence the catch. It also reads a
// prefix, so "30fps" gives used = 2 against a size of 5 and is refused. It accepts "inf" and "nan"
// too, which the finite test turns away.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

// "540x960" splits at index 3 into 540 and 960. A missing side, as in "540x", leaves an empty
// piece that ParseInteger refuses. On failure w and h may already be overwritten, so they only
// count when this returns true.
bool ParseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return ParseInteger(text.substr(0, x), w) && ParseInteger(text.substr(x + 1), h) && w >= 1 && h >= 1 &&
           w <= kMaxSide && h <= kMaxSide;
}

// The result is always false, so a caller can set the reason and return in one expression.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

/// One argument being read: its name, and the value written with it as "--name=value".
class Arg {
public:
    Arg(const std::vector<std::string>& all, std::size_t& at) : args(all), i(at), name(all[at]) {
        // "--size=800x600" becomes the name "--size" and the value "800x600". Only the first
        // equals sign splits, so "--prefs=a=b" keeps "a=b" as its value. An argument that does not
        // begin with two dashes stays whole.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
    }

    const std::string& Name() const { return name; }

    /// Takes the option's value from "--name=value" or the next argument.
    bool Value(std::string& v, std::string& error) {
        // "--scene=" counts as having a value, an empty one; SetValue is what refuses it.
        if (inlineValue) {
            v = *inlineValue;
            return true;
        }
        if (i + 1 >= args.size()) return Fail(error, name + " needs a value");
        // Moves Parse's own loop index, so the value is not read again as an option: for "--fps 30
        // --drive", i goes from 0 to 1 here and the loop goes on at 2. The next argument is taken
        // whatever it looks like, even one starting with dashes.
        v = args[++i];
        return true;
    }

    /// A switch: false when it was written with a value.
    bool Flag(std::string& error) const { return !inlineValue || Fail(error, name + " takes no value"); }

private:
    const std::vector<std::string>& args;
    std::size_t& i;
    std::string name;
    std::optional<std::string> inlineValue;
};

// Keep this list in step with SetValue: a name with no branch there would be accepted and ignored,
// and a branch whose name is not listed here is never reached.
bool TakesValue(const std::string& name) {
    for (const char* option :
         {"--assets", "--prefs", "--scene", "--seed", "--fps", "--frames", "--screenshot", "--size"}) {
        if (name == option) return true;
    }
    return false;
}

/// Stores the value `v` of option `name` (one TakesValue accepts); false when it does not fit.
bool SetValue(const std::string& name, const std::string& v, Options& out, bool& framesGiven, std::string& error) {
    if (name == "--assets") {
        if (v.empty()) return Fail(error, "--assets needs a folder");
        out.assets = v;
    } else if (name == "--prefs") {
        if (v.empty()) return Fail(error, "--prefs needs a file or :memory:");
        out.prefs = v;
    } else if (name == "--scene") {
        if (v.empty()) return Fail(error, "--scene needs a scene path");
        out.scene = v;
    } else if (name == "--seed") {
        std::uint64_t seed = 0;
        if (!ParseInteger(std::string_view(v), seed)) {
            return Fail(error, "--seed expects a whole number >= 0, got \"" + v + "\"");
        }
        out.seed = seed;
    } else if (name == "--fps") {
        double fps = 0;
        // NaN would pass both range comparisons, so this relies on ParseNumber refusing it. The
        // lower bound also keeps the frame step 1 / fps finite.
        if (!ParseNumber(v, fps) || fps < 1.0 || fps > 1000.0) {
            return Fail(error, "--fps expects a number from 1 to 1000, got \"" + v + "\"");
        }
        out.fps = fps;
        // An explicit 60 equals the default, so the number alone cannot tell whether it was asked
        // for.
        out.fpsGiven = true;
    } else if (name == "--frames") {
        int frames = 0;
        if (!ParseInteger(std::string_view(v), frames) || frames < 1 || frames > kMaxFrames) {
            return Fail(error, "--frames expects a whole number from 1 to " + std::to_string(kMaxFrames) + ", got \"" +
                                   v + "\"");
        }
        out.frames = frames;
        // Parse needs to know that the option was present, and "--frames 1" leaves the same number
        // as the default.
        framesGiven = true;
    } else if (name == "--screenshot") {
        if (v.empty()) return Fail(error, "--screenshot needs a file name");
        out.screenshot = v;
    } else if (name == "--size") {
        if (!ParseSize(v, out.width, out.height)) {
            return Fail(error, "--size expects WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxSide) + "), got \"" +
                                   v + "\"");
        }
    }
    return true;
}

}  // namespace

bool Options::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Nothing from an earlier parse survives. After a failure, out holds whatever was stored
    // before the bad argument.
    out = Options{};
    if (!args.empty() && args[0] == "check-quizzes") {
        out.mode = Mode::CHECK_QUIZZES;
        // Everything after the command is a file name as it stands, even text that looks like an
        // option. An empty list is accepted here.
        out.files.assign(args.begin() + 1, args.end());
        return true;
    }
    bool headless = false, drive = false, framesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        Arg arg(args, i);
        const std::string& name = arg.Name();
        // Help ends the parse at once, so "--help --bogus" succeeds, while "--bogus --help" fails
        // on its first argument.
        if (name == "--help" || name == "-h") {
            if (!arg.Flag(error)) return false;
            out.mode = Mode::HELP;
            return true;
        } else if (name == "--headless") {
            if (!arg.Flag(error)) return false;
            headless = true;
        } else if (name == "--drive") {
            if (!arg.Flag(error)) return false;
            drive = true;
        } else if (name == "--debug-log") {
            if (!arg.Flag(error)) return false;
            out.debugLog = true;
        } else if (TakesValue(name)) {
            std::string v;
            if (!arg.Value(v, error) || !SetValue(name, v, out, framesGiven, error)) return false;
        } else if (name == "check-quizzes") {
            return Fail(error, "check-quizzes must come first: quizdeck check-quizzes FILE...");
        } else {
            return Fail(error, "unknown option \"" + name + "\"");
        }
    }
    // Checked after the loop so that order does not matter: "--frames 10 --headless" is as good as
    // the reverse.
    if (headless && drive) return Fail(error, "--headless and --drive are separate modes; choose one");
    if (!headless && (framesGiven || !out.screenshot.empty())) {
        return Fail(error,
                    "--frames and --screenshot belong to --headless (the driver takes screenshots with its screenshot "
                    "command)");
    }
    out.mode = headless ? Mode::HEADLESS : drive ? Mode::DRIVE : Mode::WINDOW;
    return true;
}

std::string Options::Usage() {
    // The defaults quoted in this text are typed by hand; a change to the initial values in
    // Options has to be repeated here.
    return "usage: quizdeck [OPTIONS]                     play in a window (mouse or touch; Escape is back)\n"
           "       quizdeck --headless [--frames N] [--screenshot FILE.png] [--size WxH] [OPTIONS]\n"
           "                                              run N frames without a window (default 1) and\n"
           "                                              write what the screen shows (default 540x960)\n"
           "       quizdeck --drive [OPTIONS]             automation driver: JSON commands on stdin, one\n"
           "                                              JSON answer per line on stdout\n"
           "       quizdeck check-quizzes FILE...         read quiz tables and print each stage as JSON\n"
           "       quizdeck --help                        this text\n"
           "options:\n"
           "  --assets DIR     the assets folder (default: assets next to the executable, else the\n"
           "                   installed ones, ../share/games/quizdeck/assets from its folder)\n"
           "  --prefs FILE     the saved-progress database, or :memory: for a throwaway one\n"
           "                   (default: $XDG_DATA_HOME/quizdeck/prefs.sqlite3)\n"
           "  --scene PATH     the scene to start: an asset path such as scenes/main (the default)\n"
           "                   or a scene file ending in .json\n"
           "  --seed N         seed the game's random numbers, to replay the same choices\n"
           "  --fps N          frames per simulated second for --headless and --drive (default 60);\n"
           "                   in a window, a frame-rate cap\n"
           "  --size WxH       pixels of the headless surface, driver screenshots or the window\n"
           "  --debug-log      write debug lines to standard error too (hidden by default; the\n"
           "                   driver's \"log\" command returns them either way)\n";
}

}  // namespace qd
