#include "app/WindowApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/FrameGate.h"
#include "app/GameSession.h"
#include "app/WindowPause.h"
#include "engine/anim/Tween.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/BackgroundWork.h"
#include "engine/services/DesktopFilePicker.h"
#include "engine/services/Device.h"
#include "engine/services/FilePicker.h"

namespace qd {
namespace {

// Without vsync a frame loop would spin a core; this caps it when --fps does not.
constexpr double kMinFrameSeconds = 1.0 / 240.0;
// A window whose frames do not wait for the display (drawn into its surface) runs at the display's
// rate, or at this one when the display does not tell.
constexpr int kDefaultRefreshRate = 60;
// How often --debug-log tells how many frames were drawn.
constexpr double kRateReportSeconds = 10.0;
// The clock's clamp for stalls, above the idle gap so that quiet frames keep exact time.
constexpr double kMaxFrameDelta = 0.25;

const char* const kHeadlessHint =
    "To see the game without a display, take a screenshot instead:\n"
    "  quizdeck --headless --frames 120 --screenshot shot.png\n";

bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    // A console with SDL_VIDEODRIVER=kmsdrm has a screen too; "dummy" or "offscreen" would open
    // an invisible window that nobody can close, so those count as no display.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || (driver && std::string(driver) == "kmsdrm");
#else
    return true;
#endif
}

class WindowLoop {
public:
    WindowLoop(GameSession& s, Renderer& r) : session(s), renderer(r), window(static_cast<SDL_Window*>(r.Window())) {}

    // A frame is drawn only when something drawn changed. Between frames the loop sleeps in the
    // event queue for as long as the frame gate allows (FrameGate: the next frame while anything
    // shown moves, else the next due tween or delayed call); an event wakes it at once. Game time
    // is real time either way: the frame after a wait advances by all of it.
    int Run() {
        World& world = session.GetWorld();
        world.SetCanvasSize(renderer.CanvasSize());
        world.SetRenderPhase([this, &world] {
            drew = renderer.RenderIfChanged(world);
            // The start-up benchmark times the window to this line.
            if (drew && !shownOnce) {
                shownOnce = true;
                Log::Debug("window: first frame shown");
            }
            // And its frame-rate case counts the frames drawn.
            if (drew) ++framesDrawn;
            if (const double now = Now(); now - rateSince >= kRateReportSeconds) {
                if (Log::ShowsDebug())
                    Log::Debug("window: " + std::to_string(framesDrawn) + " frames drawn in " +
                               std::to_string(now - rateSince) + " s");
                framesDrawn = 0;
                rateSince = now;
            }
        });
        const double minFrame = session.GetOptions().fpsGiven ? 1.0 / session.GetOptions().fps
                                : renderer.PacedByDisplay()   ? kMinFrameSeconds
                                                              : 1.0 / DisplayRefreshRate();
        // Frames keep to a grid: each is due a frame (or an idle gap) after the last one was
        // due, not after it began, so that a wait which overslept (timeouts come in whole
        // milliseconds, rounded up) is taken back by the next one and the rate holds. A frame
        // later than a whole frame starts the grid again from its own time.
        double scheduled = Now() - minFrame;
        while (running) {
            SDL_Event e;
            // Paused: sleep in the event queue instead of spinning, but keep answering the system.
            if (paused && SDL_WaitEventTimeout(&e, 250)) Handle(e);
            while (running && SDL_PollEvent(&e)) Handle(e);
            if (!running || paused) continue;
            double deadline = scheduled + minFrame;
            for (;;) {
                deadline = scheduled + gate.Gap(world.Tweens(), world.Time().timeScale, minFrame);
                const double wait = deadline - Now();
                if (wait <= 0.0) break;
                if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000.0)))) Handle(e);
                if (!running || paused) break;
            }
            while (running && SDL_PollEvent(&e)) Handle(e);
            if (!running || paused) continue;
            if (Application::QuitRequested()) break;
            const double now = Now();
            scheduled = now - deadline < minFrame ? deadline : now;
            input.Repeat();
            world.Tick(clock);
            gate.Framed(drew, now);
        }
        world.SetRenderPhase({});
        return 0;
    }

private:
    int DisplayRefreshRate() const {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        return kDefaultRefreshRate;
    }

    static double Now() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    bool HasFocus() const {
        return SDL_GetKeyboardFocus() == window || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    void WindowEvent(const SDL_WindowEvent& w) {
        pause.OnWindowEvent(w.event, HasFocus());
        switch (w.event) {
            case SDL_WINDOWEVENT_EXPOSED:
                // Paused frames are not ticked, but a window uncovered meanwhile still needs its picture.
                if (pause.Paused())
                    renderer.Render(session.GetWorld());
                else
                    renderer.Invalidate();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A taller window grows the canvas; presses after this one land on the new layout.
                session.GetWorld().SetCanvasSize(renderer.CanvasSize());
                renderer.Invalidate();
                break;
            default:
                break;
        }
    }

    void Handle(const SDL_Event& e) {
        gate.Woken();
        if (!input.Translate(e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    WindowEvent(e.window);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND:
                case SDL_APP_DIDENTERFOREGROUND:
                    pause.OnAppEvent(e.type);
                    break;
                default:
                    break;
            }
        }
        UpdatePause();
    }

    void UpdatePause() {
        const bool shouldPause = pause.Paused();
        if (shouldPause == paused) return;
        paused = shouldPause;
        AudioDevice::Get().PauseAll(paused);
        // Time spent in the background is not game time: the first frame back is a normal one.
        if (!paused) clock.Resync();
        Log::Info(paused ? "window in the background: game paused" : "window back: game resumed");
    }

    GameSession& session;
    Renderer& renderer;
    SDL_Window* window;
    RealClock clock{kMaxFrameDelta};
    bool running = true;
    bool drew = false;  // the last frame changed the screen
    FrameGate gate;
    bool paused = false;
    bool shownOnce = false;
    long long framesDrawn = 0;
    double rateSince = Now();
    WindowPause pause;
    SdlInput input{session.Input(), renderer};
};

}  // namespace

void WindowApp::ShowError(const std::string& message) {
    if (!HasDisplay()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "QuizDeck", message.c_str(), nullptr);
}

int WindowApp::Run(GameSession& session) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "quizdeck: no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are unset).\n%s",
                     kHeadlessHint);
        return 1;
    }
    const Options& options = session.GetOptions();
    // A picture decoding on its worker must not hold the window's frames.
    BackgroundWork::WaitInPump(false);
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::CreateWindowed("QuizDeck", options.width, options.height, error);
    if (!renderer) {
        std::fprintf(stderr, "quizdeck: cannot open the game window: %s\n%s", error.c_str(), kHeadlessHint);
        return 1;
    }
    // With no display server it can reach, SDL falls back to its off-screen video driver and the
    // "window" exists nowhere: that is no display either, unless someone asked for it.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && !Set("SDL_VIDEODRIVER") && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        std::fprintf(stderr, "quizdeck: no display could be reached (SDL fell back to its %s video driver).\n%s",
                     driver, kHeadlessHint);
        return 1;
    }
    if (auto audio = AudioDevice::OpenSdl())
        AudioDevice::Install(std::move(audio));
    else
        Log::Info("no sound device: the game plays silently");
    Device::SetLive(true);
    FilePicker::Install(std::make_unique<DesktopFilePicker>());
    // Text input runs only while an entry has the focus (on Android it is the soft keyboard).
    SDL_StopTextInput();

    const int code = WindowLoop(session, *renderer).Run();

    FilePicker::Install(nullptr);
    Device::SetLive(false);
    return code;
}

}  // namespace qd
