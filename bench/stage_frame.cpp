// Frames of the stage screen at its busiest: the first 1.5 s after a right answer on the real
// scene and templates (the card's flash and burst, the mark's "show" clip, the exclamation
// typed out, the game panel's colour tween, the countdown just stopped). Measures the world's
// frame alone (frame steps and tweens) and the whole frame with the software render at 540x960.
//
// Every iteration is one frame of that window. When the window is over, the stage is dealt
// afresh and played up to the next answer outside the timing, so each frame measured is one a
// player would see right after pressing the right answer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Button.h"
#include "stage/GameCanvasController.h"

namespace {

using namespace qd;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBusyFrames = 90;
/// Where the objects and tweens are counted: 0.5 s in, as the exclamation starts and the flash
/// is still growing.
constexpr int kSampleFrame = 31;
const std::string kChoices = "/Game Canvas/Game Panel/Quiz Card/Quiz Panel/Quiz Area/Choice Buttons/Choice ";

class StageScreen {
public:
    explicit StageScreen(bool render) {
        Options options;
        options.assets = QD_TEST_ASSETS;
        options.prefs = ":memory:";
        options.seed = 5;
        session = GameSession::Start(options, nullptr, error);
        if (!session) return;
        World& world = session->GetWorld();
        // The start steps first (a canvas manager enters the menu there), then the screens are
        // set as the manager's switch to a stage leaves them.
        world.Tick(kFrame);
        if (GameObject* menu = world.Find("/Main Canvas")) menu->SetActive(false);
        canvas = world.Find("/Game Canvas");
        if (!canvas) {
            error = "no /Game Canvas in the main scene";
            session.reset();
            return;
        }
        canvas->SetActive(true);
        controller = canvas->GetComponent<GameCanvasController>();
        panel = world.Find("/Game Canvas/Game Panel");
        // A four-choice quiz: four text buttons on the quiz face, the busier of the two.
        std::shared_ptr<CSVReader> reader = CSVReader::Instance();
        for (int i = 0; reader && i < reader->TotalStage() && stage < 0; ++i) {
            auto quizzes = reader->Read(i);
            if (quizzes && !quizzes->empty() && quizzes->front().type == 2) {
                stage = i;
                answer = quizzes->front().answer;
            }
        }
        if (!controller || !panel || stage < 0) {
            error = "no stage controller, game panel or four-choice stage";
            session.reset();
            return;
        }
        if (render) {
            renderer = Renderer::CreateHeadless(540, 960, error);
            if (!renderer) {
                session.reset();
                return;
            }
        }
        Answer();
    }

    /// Null when the stage screen stands in front with a card answered; else what went wrong.
    const char* Problem() const {
        if (!session) return error.c_str();
        if (!canvas->ActiveInHierarchy()) return "the stage screen is not in front";
        if (!pressed) return "no clickable right answer on the card";
        return nullptr;
    }

    /// One frame of the busy window; past its end the next one is set up first (untimed).
    /// Returns the frame's own wall-clock time in microseconds.
    double Frame(benchmark::State& state) {
        if (framesSinceAnswer >= kBusyFrames) {
            state.PauseTiming();
            Answer();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        session->GetWorld().Tick(kFrame);
        if (renderer) renderer->Render(session->GetWorld());
        double spent = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (++framesSinceAnswer == kSampleFrame) {
            state.PauseTiming();
            peakObjects = std::max(peakObjects, LiveObjects());
            peakTweens = std::max(peakTweens, static_cast<int>(session->GetWorld().Tweens().ActiveCount()));
            state.ResumeTiming();
        }
        return spent;
    }

    int LiveObjects() {
        int objects = 0;
        session->GetWorld().ForEachObject([&](GameObject&) { ++objects; });
        return objects;
    }
    int Answers() const { return answers; }
    int peakObjects = 0;
    int peakTweens = 0;
    RenderStats Stats() const { return renderer ? renderer->Stats() : RenderStats{}; }

private:
    /// Clears the panel, deals the stage, waits for the card to stand in front and presses the
    /// right answer.
    void Answer() {
        World& world = session->GetWorld();
        std::vector<GameObject*> left;
        panel->ForEachChild([&](GameObject& child) { left.push_back(&child); });
        for (GameObject* child : left) world.Destroy(child);
        Informations::SetStageIndex(stage);
        Informations::SetHeartAmount(3);
        controller->StartGameCanvas(stage);
        Button* button = nullptr;
        for (int frame = 0; frame < 600; ++frame) {
            Tick();
            GameObject* choice = world.Find(kChoices + std::to_string(answer));
            button = choice ? choice->GetComponent<Button>() : nullptr;
            // Grown in and clickable, with a couple of frames drawn in front as a player sees it.
            if (button && button->IsInteractable() && ++settled > 15) break;
        }
        settled = 0;
        pressed = button && button->IsInteractable();
        if (pressed) button->Click();
        ++answers;
        framesSinceAnswer = 0;
    }
    void Tick() {
        session->GetWorld().Tick(kFrame);
        if (renderer) renderer->Render(session->GetWorld());
    }

    std::string error;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Renderer> renderer;
    GameObject* canvas = nullptr;
    GameCanvasController* controller = nullptr;
    GameObject* panel = nullptr;
    bool pressed = false;
    int stage = -1;
    int answer = 0;
    int settled = 0;
    int framesSinceAnswer = 0;
    int answers = 0;
};

void RunFrames(benchmark::State& state, bool render) {
    // The right answer's own error-level line is part of the game; any other error fails the
    // run, so a broken template cannot pass for a fast frame.
    LogCapture log;
    StageScreen screen(render);
    if (const char* problem = screen.Problem()) {
        state.SkipWithError(problem);
        return;
    }
    double worst = 0.0;
    for (auto _ : state) worst = std::max(worst, screen.Frame(state));
    state.counters["objects"] = screen.peakObjects;
    state.counters["tweens"] = screen.peakTweens;
    state.counters["answers"] = screen.Answers();
    // The slowest single frame, wall clock.
    state.counters["worst_us"] = worst;
    if (render) state.counters["drawn"] = screen.Stats().drawnObjects;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::ERROR && line.text != "Answer is Correct") {
            state.SkipWithError(("logged an error: " + line.text).c_str());
            return;
        }
    }
    if (const char* problem = screen.Problem()) state.SkipWithError(problem);
}

void BM_StageBusyFrameTick(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_StageBusyFrameTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StageBusyFrameRender(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_StageBusyFrameRender)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
