// What a player waits for before the title screen, and what the driver pays per command:
// setting up a session and loading the main scene, its first frame drawn off screen, a frame
// of the running scene, and a tap's hit test and dispatch.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Renderer.h"

namespace {

qd::Options MainScene() {
    qd::Options o;
    o.mode = qd::Options::Mode::DRIVE;
    o.prefs = ":memory:";
    o.assets = QD_TEST_ASSETS;
    return o;
}

std::unique_ptr<qd::GameSession> Start(benchmark::State& state) {
    std::string error;
    auto session = qd::GameSession::Start(MainScene(), nullptr, error);
    if (!session) state.SkipWithError(("cannot start: " + error).c_str());
    return session;
}

void BM_StartMainScene(benchmark::State& state) {
    qd::Log::SetEchoInfo(false);
    for (auto _ : state) {
        auto session = Start(state);
        if (!session) return;
        session->GetWorld().Tick(1.0 / 60);
        benchmark::DoNotOptimize(session.get());
    }
}
BENCHMARK(BM_StartMainScene)->Unit(benchmark::kMillisecond);

void BM_StartAndDrawFirstFrame(benchmark::State& state) {
    qd::Log::SetEchoInfo(false);
    for (auto _ : state) {
        auto session = Start(state);
        if (!session) return;
        std::string error;
        auto renderer = qd::Renderer::CreateHeadless(540, 960, error);
        if (!renderer) return state.SkipWithError(error.c_str());
        session->GetWorld().Tick(1.0 / 60);
        renderer->Render(session->GetWorld());
    }
}
BENCHMARK(BM_StartAndDrawFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FrameOfMainScene(benchmark::State& state) {
    auto session = Start(state);
    if (!session) return;
    for (auto _ : state) session->GetWorld().Tick(1.0 / 60);
}
BENCHMARK(BM_FrameOfMainScene)->Unit(benchmark::kMicrosecond);

void BM_DriverTapOnMainScene(benchmark::State& state) {
    auto session = Start(state);
    if (!session) return;
    qd::Driver driver(*session, qd::Driver::Echo::QUIET);
    for (auto _ : state) benchmark::DoNotOptimize(driver.Handle(R"({"cmd":"tap","x":540,"y":250})"));
}
BENCHMARK(BM_DriverTapOnMainScene)->Unit(benchmark::kMicrosecond);

}  // namespace
