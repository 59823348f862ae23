#include "app/WebApp.h"

#include <SDL.h>

#include <cstdio>
#include <emscripten.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Driver.h"
#include "app/FrameGate.h"
#include "app/GameSession.h"
#include "content/Constants.h"
#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/input/ScreenMirror.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/services/Announcer.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/FilePicker.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WebFilePicker.h"
#include "engine/services/WebPage.h"

namespace qd {
namespace {

// The clock's clamp for a stalled tab, as in the window.
constexpr double kMaxFrameDelta = 0.25;
// The page's frames come a display frame apart, give or take: one a little early still runs.
constexpr double kFrameSlack = 0.004;
// How often (frames) the screen reader's copy of the screen is compared with the screen.
constexpr int kMirrorEvery = 4;

class PageLoop {
public:
    PageLoop(std::unique_ptr<GameSession> s, std::unique_ptr<Renderer> r, std::unique_ptr<Driver> d)
        : session(std::move(s)),
          renderer(std::move(r)),
          driver(std::move(d)),
          pageInput(!driver || WebPage::PageInputWhileDriven()) {}

    void Frame() {
        SDL_Event e;
        World& world = session->GetWorld();
        // The page may resize its canvas without telling SDL: the canvas follows the output's
        // shape every frame (the same size again is free). Before the events, so that a press
        // lands on the layout it was made on.
        world.SetCanvasSize(renderer->CanvasSize());
        while (SDL_PollEvent(&e)) Handle(e);
        if (pageInput) input.Repeat();
        bool drew = false;
        if (driver) {
            // Driven: the driver's "step" moves time; the page only shows where it stands.
            drew = renderer->RenderIfChanged(world);
        } else if (!hidden) {
            // The page calls at its display's rate; a frame runs only when the gate wants one, so a
            // still screen (or one whose only motion is covered) costs a phone next to nothing.
            const double now = emscripten_get_now() / 1000.0;
            if (now - lastFrame + kFrameSlack >= gate.Gap(world.Tweens(), world.Time().timeScale, 0.0)) {
                world.SetRenderPhase([this, &world, &drew] { drew = renderer->RenderIfChanged(world); });
                world.Tick(clock);
                world.SetRenderPhase({});
                gate.Framed(drew, now);
                lastFrame = now;
            }
        }
        // The copy is sent only when it differs: a screen reader hears a change, not each frame.
        if (++frames % kMirrorEvery == 0) {
            if (auto items = mirror.Changed()) WebPage::ShowMirror(*items);
        }
        if (drew && !shown) {
            shown = true;
            WebPage::FirstFrameShown();
            // The full fonts draw only letters no text of the game's own uses (typed names):
            // the page fetches them once it shows something.
            WebPage::FetchAssets(TextCache::FullFontFiles());
        }
    }

    std::string Drive(const char* line) { return driver ? driver->Handle(line) : std::string(); }

    /// A button of the screen reader's copy was pressed: the game's button is, as a tap would.
    void PressMirrored(const char* id) {
        gate.Woken();
        if (!pageInput) return;
        std::string error;
        if (!mirror.Press(id, error)) Log::Info("screen reader's press: " + error);
    }

    /// The page's back button and phone keyboard, as the window's keys and text would come.
    void FromPage(InputEvent event) {
        gate.Woken();
        if (pageInput) session->Input().Queue(std::move(event));
    }

    // Time spent hidden is not game time, and the sound waits with it.
    void Visible(bool visible) {
        hidden = !visible;
        gate.Woken();
        if (driver) return;
        AudioDevice::Get().PauseAll(hidden);
        if (visible) clock.Resync();
        Log::Info(hidden ? "page hidden: game paused" : "page shown: game resumed");
    }

private:
    void Handle(const SDL_Event& e) {
        gate.Woken();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer->Invalidate();
        // Driven, the page's own input stays out of the game unless the page asks for it: the
        // driver is the only player.
        if (pageInput) input.Translate(e);
    }

    // NOTE: lifetime rule: the driver and the renderer refer to the session; they go first.
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Driver> driver;
    RealClock clock{kMaxFrameDelta};
    FrameGate gate;
    double lastFrame = 0.0;
    bool pageInput;
    bool hidden = false;
    bool shown = false;
    int frames = 0;
    SdlInput input{session->Input(), *renderer};
    ScreenMirror mirror{session->Input()};
};

// The page's loop lives as long as the page.
PageLoop* page = nullptr;

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "quizdeck: %s\n", message.c_str());
    WebPage::ShowError(message);
    return code;
}

}  // namespace

int WebApp::Run(const Options& options, const char* executablePath) {
    const bool driving = options.mode == Options::Mode::DRIVE;
    // Each committed write is copied to the browser's store, so a reload or a closed tab keeps it.
    PreferenceStore::OnCommit([](const std::vector<PreferenceEntry>& written) {
        WebPage::PersistSaves(Prefs::Store().File().string(), written);
    });
    // The scene load logs too; a driver keeps those lines for its first "log".
    std::vector<LogLine> early;
    if (driving) {
        Log::SetSink([&early](const LogLine& line) {
            if (Log::Echoes(line.level)) std::fprintf(stderr, "%s%s\n", LinePrefix(line.level), line.text.c_str());
            early.push_back(line);
        });
    }
    std::string error;
    int failure = 1;
    // Values a closed tab committed but never copied to the browser's store are in the page's
    // journal: they go back into the save before anything reads it.
    auto session = GameSession::Start(options, executablePath, error, &failure, [](PreferenceStore& store) {
        WebPage::ReplaySaveJournal(store);
        // A player whose browser asks for less motion starts with the decorative effects off; a
        // choice made in the settings since stays theirs.
        if (!store.HasKey(PrefKeys::GRAPHICS) && WebPage::PrefersReducedMotion()) {
            store.SetInt(PrefKeys::GRAPHICS, 0);
            Log::Info("the browser asks for reduced motion: decorative effects start off");
        }
    });
    if (driving) Log::SetSink({});
    if (!session) return Fail(error, failure);
    std::unique_ptr<Renderer> renderer = Renderer::CreateWindowed("QuizDeck", options.width, options.height, error);
    if (!renderer) return Fail("cannot draw on the page: " + error, 1);
    std::unique_ptr<Driver> driver;
    if (driving) {
        driver = std::make_unique<Driver>(*session, Driver::Echo::STDERR, std::move(early));
    } else {
        if (auto audio = AudioDevice::OpenSdl())
            AudioDevice::Install(std::move(audio));
        else
            Log::Info("no sound in this browser: the game plays silently");
        Device::SetLive(true);
        FilePicker::Install(std::make_unique<WebFilePicker>());
    }
    // Text input runs only while an entry has the focus.
    SDL_StopTextInput();
    page = new PageLoop(std::move(session), std::move(renderer), std::move(driver));
    Announcer::SetSink([](const std::string& text) { WebPage::Announce(text); });
    WebPage::OnVisibility([](bool visible) { page->Visible(visible); });
    WebPage::OnInput([](InputEvent event) { page->FromPage(std::move(event)); });
    WebPage::RunFrames([] { page->Frame(); });
}

}  // namespace qd

// The page's QuizDeck.drive: one command line in, its answer line out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qd_web_drive(const char* line) {
    static std::string answer;
    answer = qd::page ? qd::page->Drive(line) : std::string(R"({"ok":false,"error":"the game did not start"})");
    return answer.c_str();
}

// A button of the page's accessible copy of the screen was pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void qd_mirror_press(const char* id) {
    if (qd::page && id) qd::page->PressMirrored(id);
}
