// Frames of the reward screens on the real scene and templates: the lucky-spin panel while its
// wheel turns (the wheel's tween, its ticks, the wait counting down and written each frame, the
// coin display), and the ad overlay while a video plays (its count, the house advert's looping
// tween) above the menu. Measures the world's frame alone (frame steps and tweens) and the
// whole frame with the software render at 540x960, drawn whole (Render, as a screenshot is) and
// as a window drawn by our rasterizer draws it (RenderIfChanged: only what changed).
//
// Every iteration is one frame. A spin that ends is restarted outside the timing, so each frame
// measured is one of a turning wheel.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/ads/AdOverlay.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SdlRenderer.h"
#include "rewards/luckyspin.h"
#include "ui/PopupController.h"

namespace {

using namespace qd;

constexpr double kFrame = 1.0 / 60.0;

enum class Screen { SPIN, OVERLAY };
enum class Draw { NONE, WHOLE, CHANGED };

class RewardScreen {
public:
    RewardScreen(Screen which, Draw how) : screen(which), draw(how) {
        Options options;
        options.assets = QD_TEST_ASSETS;
        options.prefs = ":memory:";
        options.seed = 5;
        session = GameSession::Start(options, nullptr, error);
        if (!session) return;
        World& world = session->GetWorld();
        for (int i = 0; i < 240; ++i) world.Tick(kFrame);  // the menu's entrance and the networks' loads
        if (draw != Draw::NONE) {
            renderer = SdlRenderer::CreateHeadless(540, 960, error);
            if (!renderer) {
                session.reset();
                return;
            }
        }
        GameObject* popup = world.Find("/Main Canvas/Lucky Spin Popup");
        GameObject* overlayObject = world.Find("/Ad Overlay");
        spin = popup ? popup->GetComponent<luckyspin>() : nullptr;
        overlay = overlayObject ? overlayObject->GetComponent<AdOverlay>() : nullptr;
        if (!spin || !overlay) {
            error = "no lucky spin panel or ad overlay in the main scene";
            session.reset();
            return;
        }
        if (screen == Screen::SPIN) {
            popup->GetComponent<PopupController>()->Show();
            for (int i = 0; i < 30; ++i) world.Tick(kFrame);
            Spin();
        } else {
            AdShowing showing;
            showing.network = "Bench";
            showing.format = AdFormat::REWARDED;
            showing.length = 1e6f;
            overlay->Show(showing);
        }
    }

    const char* Problem() const {
        if (!session) return error.c_str();
        if (screen == Screen::SPIN && !spin->prizeWheel->IsSpinning()) return "the wheel does not turn";
        if (screen == Screen::OVERLAY && !overlay->IsShowing()) return "no advert on screen";
        return nullptr;
    }

    double Frame(benchmark::State& state) {
        if (screen == Screen::SPIN && !spin->prizeWheel->IsSpinning()) {
            state.PauseTiming();
            Spin();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        session->GetWorld().Tick(kFrame);
        if (draw == Draw::WHOLE) renderer->Render(session->GetWorld());
        if (draw == Draw::CHANGED) renderer->RenderIfChanged(session->GetWorld());
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    int Tweens() { return static_cast<int>(session->GetWorld().Tweens().ActiveCount()); }
    RenderStats Stats() const { return renderer ? renderer->Stats() : RenderStats{}; }

private:
    void Spin() {
        spin->givefreespin();
        spin->spinthewheel();
    }

    Screen screen;
    Draw draw;
    std::string error;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<SdlRenderer> renderer;
    luckyspin* spin = nullptr;
    AdOverlay* overlay = nullptr;
};

void RunFrames(benchmark::State& state, Screen which, Draw draw) {
    LogCapture log;
    RewardScreen screen(which, draw);
    if (const char* problem = screen.Problem()) {
        state.SkipWithError(problem);
        return;
    }
    double worst = 0.0;
    for (auto _ : state) worst = std::max(worst, screen.Frame(state));
    state.counters["tweens"] = screen.Tweens();
    state.counters["worst_us"] = worst;
    if (draw != Draw::NONE) {
        state.counters["drawn"] = screen.Stats().drawnObjects;
        state.counters["painted_px"] = static_cast<double>(screen.Stats().paintedPixels);
    }
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::ERROR) {
            state.SkipWithError(("logged an error: " + line.text).c_str());
            return;
        }
    }
}

void BM_SpinPanelFrameTick(benchmark::State& state) { RunFrames(state, Screen::SPIN, Draw::NONE); }
BENCHMARK(BM_SpinPanelFrameTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_SpinPanelFrameRender(benchmark::State& state) { RunFrames(state, Screen::SPIN, Draw::WHOLE); }
BENCHMARK(BM_SpinPanelFrameRender)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The turning wheel as the window draws it: goal under 1 ms.
void BM_SpinPanelFrameRenderChanged(benchmark::State& state) { RunFrames(state, Screen::SPIN, Draw::CHANGED); }
BENCHMARK(BM_SpinPanelFrameRenderChanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_AdOverlayFrameTick(benchmark::State& state) { RunFrames(state, Screen::OVERLAY, Draw::NONE); }
BENCHMARK(BM_AdOverlayFrameTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_AdOverlayFrameRender(benchmark::State& state) { RunFrames(state, Screen::OVERLAY, Draw::WHOLE); }
BENCHMARK(BM_AdOverlayFrameRender)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
