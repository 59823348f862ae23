// What the game window costs the machine while a player looks at it, under a virtual X display
// (Xvfb): the share of one core the game process uses, and the X server's share, over a few
// seconds of each screen after it settled.
//
//  - a static screen (a result panel: nothing moves): goal under 2% of a core;
//  - an animated screen (the same panel with a spinner) and a bare SDL loop that only clears and
//    presents at the same frame rate: goal at most 1.2 times the bare loop;
//  - the real title screen, for reference;
//  - the menu under an opaque popup (the levels popup, the settings popup, the lucky spin waiting
//    for its turn), opened by a click sent to the window: the menu's pulsing behind it is covered,
//    so these are static screens too. Goal under 0.5% of a core, as the still result panel;
//  - a turning prize wheel (820 units across, 410 pixels, on a panel) against a bare loop that
//    fills and sends a square of the area the wheel redraws each frame: goal at most 1.5 times
//    that bare loop.
//
// The bare loop is the least an SDL window does with the renderer SDL gives it: under Xvfb that is
// its OpenGL renderer on Mesa's software GL (llvmpipe), so a clear and a present of the whole
// window, every frame. The game sees that GL draws in software and draws into the window's
// surface instead, sending only the rectangles that changed; for comparison, the animated screen
// is also measured forced onto SDL's GL renderer (SDL_RENDER_DRIVER=opengl: whole frames, as on a
// GPU), and a bare loop that sends the whole window surface every frame.
//
// Start-up: the time from starting the game's process to its first frame shown (the line
// --debug-log writes then) and its resident memory a second later, against a bare SDL program that
// opens a window and presents one frame from its surface (bench_bare_window); the two are started
// in turn, kStartPairs times, and the medians and spreads reported. Goal: within 1.5 times the
// bare program, under 40 MB.
//
// Frame rate: the spinner screen for kRateSeconds, frames counted by the game's --debug-log
// reports. Goal: 60 +- 0.5 frames a second.
//
// Needs Xvfb on the PATH (Debian package xvfb); without it every case is skipped. The numbers
// come from the processes' own CPU clocks (/proc/PID/stat), not from timing this program.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/core/Log.h"

namespace {

constexpr int kFps = 60;
constexpr double kSettleSeconds = 2.0;
constexpr double kMeasureSeconds = 6.0;

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

/// CPU seconds (user + system) a live process has used so far; negative when it is gone.
double CpuSeconds(pid_t pid) {
    // Nanoseconds on a core, summed over the process's threads: the clock-tick counts of
    // /proc/PID/stat step in hundredths of a second, too coarse for a screen under one percent.
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double ns = 0.0;
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long onCpu = 0;
        if (schedstat >> onCpu) {
            ns += static_cast<double>(onCpu);
            found = true;
        }
    }
    if (found) return ns / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command name may hold blanks
    if (close == std::string::npos) return -1.0;
    std::stringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// A virtual display for the run, ended with the program.
class VirtualDisplay {
public:
    static VirtualDisplay& Get() {
        static VirtualDisplay display;
        return display;
    }
    bool Ok() const { return pid > 0 && !name.empty(); }
    const std::string& Name() const { return name; }
    pid_t Pid() const { return pid; }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    VirtualDisplay() {
        auto xvfb = FindOnPath("Xvfb");
        if (!xvfb) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (got <= 0) return;
        std::string number(buffer, static_cast<std::size_t>(got));
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        name = ":" + number;
    }
    pid_t pid = -1;
    std::string name;
};

struct Usage {
    double game = 0.0;    ///< share of one core
    double server = 0.0;  ///< the X server's share
};

/// Runs `child` in a process of its own on the virtual display and measures it once it settled;
/// `before` (given the child's pid) brings it to the screen to measure first, false when it could not.
template <class F>
std::optional<Usage> Measure(F child, const std::function<bool(pid_t)>& before = {}) {
    VirtualDisplay& display = VirtualDisplay::Get();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        child();
        _exit(127);
    }
    if (pid < 0) return std::nullopt;
    if (before && !before(pid)) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const auto start = std::chrono::steady_clock::now();
    const double game0 = CpuSeconds(pid), server0 = CpuSeconds(display.Pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double game1 = CpuSeconds(pid), server1 = CpuSeconds(display.Pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (game0 < 0.0 || game1 < 0.0) return std::nullopt;  // it ended early: no window
    return Usage{(game1 - game0) / wall, (server1 - server0) / wall};
}

void RunGame(const char* scene) {
    const std::string fps = std::to_string(kFps);
    std::vector<const char*> args = {"quizdeck",     "--prefs", ":memory:", "--assets",
                                     QD_TEST_ASSETS, "--fps",   fps.c_str()};
    if (scene) {
        args.push_back("--scene");
        args.push_back(scene);
    }
    args.push_back(nullptr);
    execv(QD_GAME, const_cast<char* const*>(args.data()));
}

/// The least a window can do: clear and present every frame, paced like the game's loop.
void RunBareLoop() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) _exit(1);
    const double frame = 1.0 / kFps;
    for (bool running = true; running;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        for (SDL_Event e; SDL_PollEvent(&e);) running = running && e.type != SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 44, 55, 89, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
    _exit(0);
}

/// The least a window drawn through its surface can do: clear it and send all of it every frame
/// (or, with `side`, a centred square of that many pixels).
void RunBareSurfaceLoop(int side = 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the display's memory, as the game takes it
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) _exit(1);
    const double frame = 1.0 / kFps;
    for (bool running = true; running;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        for (SDL_Event e; SDL_PollEvent(&e);) running = running && e.type != SDL_QUIT;
        if (side > 0) {
            const SDL_Rect square{(surface->w - side) / 2, (surface->h - side) / 2, side, side};
            SDL_FillRect(surface, &square, SDL_MapRGB(surface->format, 44, 55, 89));
            SDL_UpdateWindowSurfaceRects(window, &square, 1);
        } else {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 44, 55, 89));
            SDL_UpdateWindowSurface(window);
        }
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
    _exit(0);
}

/// A process started with its standard error read by the caller.
struct Child {
    pid_t pid = -1;
    int err = -1;
    std::string pending;  // read but not yet a whole line
};

Child Spawn(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        setenv("DISPLAY", VirtualDisplay::Get().Name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    c.err = fds[0];
    return c;
}

/// The next line of the child's standard error, waiting at most `seconds`; nullopt when none came.
std::optional<std::string> NextLine(Child& c, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (auto nl = c.pending.find('\n'); nl != std::string::npos) {
            std::string line = c.pending.substr(0, nl);
            c.pending.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{c.err, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(c.err, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        c.pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void End(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.err >= 0) close(c.err);
    c = {};
}

/// Resident memory of a live process, in megabytes.
double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1.0;
}

struct StartUp {
    double seconds = -1.0;
    double residentMb = -1.0;
};

/// Starts `argv`, waits for a line holding `mark`, and measures.
StartUp TimeToFirstFrame(const std::vector<std::string>& argv, const char* mark) {
    const auto start = std::chrono::steady_clock::now();
    Child c = Spawn(argv);
    StartUp s;
    while (auto line = NextLine(c, 20.0)) {
        if (line->find(mark) == std::string::npos) continue;
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        s.residentMb = ResidentMb(c.pid);
        break;
    }
    End(c);
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

constexpr int kStartPairs = 15;
constexpr double kRateSeconds = 60.0;

void BM_WindowStartUpAgainstBareSdl(benchmark::State& state) {
    if (!VirtualDisplay::Get().Ok()) return state.SkipWithError("no Xvfb on the PATH (apt-get install xvfb)");
    const std::vector<std::string> game = {QD_GAME, "--prefs", ":memory:", "--assets", QD_TEST_ASSETS, "--debug-log"};
    const std::vector<std::string> bare = {QD_BARE_WINDOW};
    std::vector<double> gameSeconds, bareSeconds, ratios, gameMb, bareMb;
    for (auto _ : state) {
        for (int i = 0; i < kStartPairs; ++i) {
            const StartUp g = TimeToFirstFrame(game, "window: first frame shown");
            const StartUp b = TimeToFirstFrame(bare, "first frame shown");
            if (g.seconds < 0.0 || b.seconds < 0.0) return state.SkipWithError("a window showed no frame");
            gameSeconds.push_back(g.seconds);
            bareSeconds.push_back(b.seconds);
            ratios.push_back(g.seconds / b.seconds);
            gameMb.push_back(g.residentMb);
            bareMb.push_back(b.residentMb);
        }
    }
    const auto [gMin, gMax] = std::minmax_element(gameSeconds.begin(), gameSeconds.end());
    const auto [bMin, bMax] = std::minmax_element(bareSeconds.begin(), bareSeconds.end());
    const auto [rMin, rMax] = std::minmax_element(ratios.begin(), ratios.end());
    state.counters["pairs"] = static_cast<double>(ratios.size());
    state.counters["game_ms"] = Median(gameSeconds) * 1e3;
    state.counters["game_ms_min"] = *gMin * 1e3;
    state.counters["game_ms_max"] = *gMax * 1e3;
    state.counters["bare_ms"] = Median(bareSeconds) * 1e3;
    state.counters["bare_ms_min"] = *bMin * 1e3;
    state.counters["bare_ms_max"] = *bMax * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *rMin;
    state.counters["ratio_max"] = *rMax;
    state.counters["game_MB"] = Median(gameMb);
    state.counters["bare_MB"] = Median(bareMb);
}
BENCHMARK(BM_WindowStartUpAgainstBareSdl)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowFrameRate(benchmark::State& state) {
    if (!VirtualDisplay::Get().Ok()) return state.SkipWithError("no Xvfb on the PATH (apt-get install xvfb)");
    const std::vector<std::string> game = {QD_GAME,
                                           "--prefs",
                                           ":memory:",
                                           "--assets",
                                           QD_TEST_ASSETS,
                                           "--scene",
                                           QD_BENCH_DATA "/scenes/result-panel-spinning.json",
                                           "--debug-log"};
    long long frames = 0;
    double seconds = 0.0;
    std::vector<double> rates;
    for (auto _ : state) {
        Child c = Spawn(game);
        bool first = true;  // the first report holds the start-up
        while (seconds < kRateSeconds) {
            auto line = NextLine(c, 30.0);
            if (!line) break;
            long long n = 0;
            double s = 0.0;
            if (std::sscanf(line->c_str(), "debug: window: %lld frames drawn in %lf s", &n, &s) != 2) continue;
            if (first) {
                first = false;
                continue;
            }
            frames += n;
            seconds += s;
            rates.push_back(static_cast<double>(n) / s);
        }
        End(c);
    }
    if (seconds <= 0.0) return state.SkipWithError("the game reported no frames");
    const auto [lo, hi] = std::minmax_element(rates.begin(), rates.end());
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["fps_10s_min"] = *lo;
    state.counters["fps_10s_max"] = *hi;
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_WindowFrameRate)->Iterations(1)->Unit(benchmark::kSecond);

template <class F>
void Report(benchmark::State& state, F child, const std::function<bool(pid_t)>& before = {}) {
    if (!VirtualDisplay::Get().Ok()) return state.SkipWithError("no Xvfb on the PATH (apt-get install xvfb)");
    std::optional<Usage> usage;
    for (auto _ : state) usage = Measure(child, before);
    if (!usage) return state.SkipWithError("the window did not stay open");
    state.counters["game_cpu_%"] = usage->game * 100.0;
    state.counters["xvfb_cpu_%"] = usage->server * 100.0;
}

void BM_WindowStaticScreen(benchmark::State& state) {
    Report(state, [] { RunGame(QD_BENCH_DATA "/scenes/result-panel.json"); });
}
BENCHMARK(BM_WindowStaticScreen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowAnimatedScreen(benchmark::State& state) {
    Report(state, [] { RunGame(QD_BENCH_DATA "/scenes/result-panel-spinning.json"); });
}
BENCHMARK(BM_WindowAnimatedScreen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowBareLoop(benchmark::State& state) {
    Report(state, [] { RunBareLoop(); });
}
BENCHMARK(BM_WindowBareLoop)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowAnimatedScreenOnGl(benchmark::State& state) {
    Report(state, [] {
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
        RunGame(QD_BENCH_DATA "/scenes/result-panel-spinning.json");
    });
}
BENCHMARK(BM_WindowAnimatedScreenOnGl)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowBareSurfaceLoop(benchmark::State& state) {
    Report(state, [] { RunBareSurfaceLoop(); });
}
BENCHMARK(BM_WindowBareSurfaceLoop)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowTurningWheel(benchmark::State& state) {
    Report(state, [] { RunGame(QD_BENCH_DATA "/scenes/wheel-turning.json"); });
}
BENCHMARK(BM_WindowTurningWheel)->Iterations(1)->Unit(benchmark::kSecond);

// The wheel's disc and its soft rim: 410 pixels and a few more.
void BM_WindowBareSurfaceLoopWheelArea(benchmark::State& state) {
    Report(state, [] { RunBareSurfaceLoop(416); });
}
BENCHMARK(BM_WindowBareSurfaceLoopWheelArea)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowTitleScreen(benchmark::State& state) {
    Report(state, [] { RunGame(nullptr); });
}
BENCHMARK(BM_WindowTitleScreen)->Iterations(1)->Unit(benchmark::kSecond);

// The menu under a popup: the game is started on the main scene and a button is clicked in its
// window as a player's mouse would, through events sent to it by the X server.

/// Where a button of the main scene is in a 540 x 960 window, in pixels from the top left: its
/// centre on the canvas as the driver answers it, halved, with y turned downwards.
std::optional<std::pair<int, int>> WindowPoint(const std::string& path) {
    qd::Log::SetEchoInfo(false);
    qd::Options options;
    options.mode = qd::Options::Mode::DRIVE;
    options.prefs = ":memory:";
    options.assets = QD_TEST_ASSETS;
    std::string error;
    auto session = qd::GameSession::Start(options, nullptr, error);
    if (!session) return std::nullopt;
    qd::Driver driver(*session, qd::Driver::Echo::QUIET);
    const auto answer =
        nlohmann::json::parse(driver.Handle(R"({"cmd":"get","path":")" + path + R"("})"), nullptr, false);
    if (!answer.is_object() || !answer.value("ok", false) || !answer.contains("rect")) return std::nullopt;
    const auto& rect = answer["rect"];
    const double height = answer["canvas"][1].get<double>();
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    const double scale = 540.0 / 1080.0;
    return std::make_pair(static_cast<int>(x * scale), static_cast<int>((height - y) * scale));
}

/// The top-level window of process `pid` on the virtual display (SDL names its process on it).
Window WindowOf(Display* display, pid_t pid) {
    const Atom wmPid = XInternAtom(display, "_NET_WM_PID", True);
    if (wmPid == None) return 0;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

/// Moves the pointer to (x, y) in the window of `pid` and clicks there with the left button.
bool ClickInWindow(pid_t pid, int x, int y) {
    Display* display = XOpenDisplay(VirtualDisplay::Get().Name().c_str());
    if (!display) return false;
    Window window = 0;
    for (int tries = 0; tries < 100 && !(window = WindowOf(display, pid)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (window) {
        // The pointer's events share their first fields: where, on which window, sent by us.
        const auto at = [&](auto& event, int type) {
            event.type = type;
            event.send_event = True;
            event.display = display;
            event.window = window;
            event.root = DefaultRootWindow(display);
            event.x = event.x_root = x;
            event.y = event.y_root = y;
            event.same_screen = True;
        };
        XEvent e{};
        at(e.xmotion, MotionNotify);
        XSendEvent(display, window, True, PointerMotionMask, &e);
        for (const int type : {ButtonPress, ButtonRelease}) {
            e = XEvent{};
            at(e.xbutton, type);
            e.xbutton.state = type == ButtonPress ? 0u : Button1Mask;
            e.xbutton.button = Button1;
            XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    XCloseDisplay(display);
    return window != 0;
}

constexpr double kMenuEntranceSeconds = 6.0;  // the menu's buttons take presses once it is in

/// The main menu with the popup that `button` opens in front of it.
void MenuUnderPopup(benchmark::State& state, const std::string& button) {
    const auto point = WindowPoint(button);
    if (!point) return state.SkipWithError(("no button " + button).c_str());
    Report(
        state, [] { RunGame(nullptr); },
        [point](pid_t pid) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kMenuEntranceSeconds));
            return ClickInWindow(pid, point->first, point->second);
        });
}

void BM_WindowLevelsPopup(benchmark::State& state) { MenuUnderPopup(state, "/Main Canvas/Buttons/Levels"); }
BENCHMARK(BM_WindowLevelsPopup)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowSettingsPopup(benchmark::State& state) { MenuUnderPopup(state, "/Main Canvas/Buttons/Settings"); }
BENCHMARK(BM_WindowSettingsPopup)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowSpinWaiting(benchmark::State& state) { MenuUnderPopup(state, "/Main Canvas/Buttons/Spin"); }
BENCHMARK(BM_WindowSpinWaiting)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
