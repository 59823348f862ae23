// The levels popup over tables of 100, 1,000, 10,000 and 100,000 stages: made from its template
// (one button per stage, the table read N + 3 times) and shown (every button's look refreshed, the
// slide started), as the menu does it at start and at every press of the levels button, and a
// frame drawn with it open. Goals: create + show under 50 ms at 10,000 stages and under 0.5 s at
// 100,000 (growing linearly), and an open popup's frame within 2 ms at 10,000.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "GameTypes.h"
#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/InputRouter.h"
#include "engine/loader/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/LayoutRect.h"
#include "screens/LevelsPopupController.h"

namespace {

namespace fs = std::filesystem;

/// A scratch asset root with a generated English table of `stages` stages, borrowing the real
/// templates and sounds.
fs::path AssetRoot(int stages) {
    static std::map<int, fs::path> roots;
    if (auto it = roots.find(stages); it != roots.end()) return it->second;
    const fs::path root = [stages] {
        fs::path dir = fs::temp_directory_path() / ("qd_bench_levels_popup_" + std::to_string(stages));
        fs::remove_all(dir);
        fs::create_directories(dir / "Data");
        const fs::path real = QD_TEST_ASSETS;
        for (const char* sub : {"templates", "sounds", "fonts", "Words"})
            fs::create_directory_symlink(real / sub, dir / sub);
        std::ofstream table(dir / "Data" / "English_quizzes.csv", std::ios::binary);
        table << "question,description,type,answer,e01,e02,e03,e04";
        for (int i = 0; i < stages; ++i) {
            table << "\nWhich of these is stage " << i << "?,Stage " << i
                  << " explains itself at some length,2,3,One,Two,Three,Four";
        }
        return dir;
    }();
    roots.emplace(stages, root);
    return root;
}

struct Menu {
    qd::World world;
    qd::GameObject* canvas = nullptr;
    Menu() {
        world.CreateObject("Canvas Manager")->AddComponent<qd::ChangeLanguage>();
        canvas = world.CreateObject("Main Canvas");
        canvas->AddComponent<qd::LayoutRect>()->Stretch();
    }
    qd::LevelsPopupController* Create() {
        std::string error;
        qd::GameObject* object = qd::SceneLoader::Instantiate(world, "templates/LevelsPopup", canvas, error);
        return object ? object->GetComponent<qd::LevelsPopupController>() : nullptr;
    }
};

void Prepare(int stages) {
    static const bool done = [] {
        qd::RegisterGameTypes();
        qd::RegisterGameWords();
        qd::AudioDevice::Install(nullptr);
        return true;
    }();
    (void)done;
    qd::Log::SetEchoInfo(false);
    qd::Prefs::InstallInMemory();
    qd::Informations::SetStageIndex(stages / 2);
    qd::Resources::SetRoot(AssetRoot(stages));
    qd::Resources::ClearCache();
    qd::SceneLoader::ClearCache();
}

/// The process's resident memory in megabytes (0 where the system does not tell).
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_LevelsPopupCreateAndShow(benchmark::State& state) {
    const int stages = static_cast<int>(state.range(0));
    Prepare(stages);
    Menu menu;
    // Where the time goes, in milliseconds per iteration: creation, Show, the first frame; and
    // the memory the first creation and Show took (BM_FreshMemory times what memory that new
    // costs this machine by itself).
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> create{}, show{}, frame{};
    double grownMb = -1.0;
    for (auto _ : state) {
        const double residentBefore = grownMb < 0.0 ? ResidentMegabytes() : 0.0;
        const Clock::time_point t0 = Clock::now();
        qd::LevelsPopupController* popup = menu.Create();
        if (!popup || popup->levelButtons.size() != static_cast<std::size_t>(stages)) {
            return state.SkipWithError("the popup did not build one button per stage");
        }
        const Clock::time_point t1 = Clock::now();
        popup->Show();
        const Clock::time_point t2 = Clock::now();
        menu.world.Tick(1.0 / 60);  // the slide's first frame
        const Clock::time_point t3 = Clock::now();
        create += t1 - t0;
        show += t2 - t1;
        frame += t3 - t2;
        state.PauseTiming();
        if (grownMb < 0.0) grownMb = ResidentMegabytes() - residentBefore;
        menu.world.Destroy(&popup->Owner());
        menu.world.Tick(1.0 / 60);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["create_ms"] = create.count() / n;
    state.counters["show_ms"] = show.count() / n;
    state.counters["frame_ms"] = frame.count() / n;
    state.counters["first_mb"] = grownMb;
}
BENCHMARK(BM_LevelsPopupCreateAndShow)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// The system's share of a first creation: taking state.range(0) megabytes of memory the process
// never had, in blocks of the size and kind large object groups use, and writing one byte a page
// (the fault is what costs). On a virtual machine whose host hands out memory lazily this is a
// large part of the 100,000-stage popup's first creation (its first_mb); run it in a process of
// its own (--benchmark_filter=FreshMemory) to see what the system alone asks.
void BM_FreshMemory(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    constexpr std::size_t kBlock = std::size_t{32} << 20;
    for (auto _ : state) {
        std::vector<void*> blocks;
        for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
            void* block = std::aligned_alloc(std::size_t{2} << 20, kBlock);
            if (!block) return state.SkipWithError("out of memory");
#if defined(__linux__)
            madvise(block, kBlock, MADV_HUGEPAGE);
#endif
            auto* bytesOf = static_cast<volatile unsigned char*>(block);
            for (std::size_t at = 0; at < kBlock; at += 4096) bytesOf[at] = 1;
            blocks.push_back(block);
        }
        state.PauseTiming();
        for (void* block : blocks) std::free(block);
        state.ResumeTiming();
    }
}
// Once, as the popup is made once: later rounds would reuse what the first one was given.
BENCHMARK(BM_FreshMemory)->Unit(benchmark::kMillisecond)->Arg(512)->Iterations(1);

// Every later press of the levels button: the looks and the scroll row refreshed.
void BM_LevelsPopupShowAgain(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    Menu menu;
    qd::LevelsPopupController* popup = menu.Create();
    if (!popup) return state.SkipWithError("no popup");
    for (auto _ : state) {
        popup->Show();
        menu.world.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_LevelsPopupShowAgain)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

// The two halves of the creation step, to see which one a regression is in: the N + 3 table reads...
void BM_LevelsPopupTableReads(benchmark::State& state) {
    const int stages = static_cast<int>(state.range(0));
    Prepare(stages);
    Menu menu;
    for (auto _ : state) {
        for (int i = 0; i < stages + 3; ++i) benchmark::DoNotOptimize(qd::CSVReader::Instance());
    }
}
BENCHMARK(BM_LevelsPopupTableReads)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

// ... and the N buttons made from their template.
void BM_LevelsPopupButtons(benchmark::State& state) {
    const int stages = static_cast<int>(state.range(0));
    Prepare(stages);
    Menu menu;
    qd::GameObject* content = menu.world.CreateObject("Content", menu.canvas);
    content->SetActive(false);
    for (auto _ : state) {
        // As the popup makes them: each one created as it is made, under an inactive content.
        for (int i = 0; i < stages; ++i)
            qd::SceneLoader::Instantiate(menu.world, qd::TemplateRef{"templates/LevelButton"}, content);
        state.PauseTiming();
        menu.world.Destroy(content);
        menu.world.Tick(1.0 / 60);
        content = menu.world.CreateObject("Content", menu.canvas);
        content->SetActive(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelsPopupButtons)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

// The popup over state.range(0) stages, shown and its slide done, with a headless renderer to
// draw it; null (the benchmark skipped) when either cannot be made.
std::unique_ptr<qd::Renderer> OpenPopup(benchmark::State& state, Menu& menu) {
    std::string error;
    auto renderer = qd::Renderer::CreateHeadless(540, 960, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    qd::LevelsPopupController* popup = menu.Create();
    if (!popup) {
        state.SkipWithError("no popup");
        return nullptr;
    }
    popup->Show();
    for (int i = 0; i < 120; ++i) menu.world.Tick(1.0 / 60);
    return renderer;
}

// A frame (frame steps, tweens and the off-screen draw) with the popup open and its slide done:
// only the dozen buttons inside the scroll view's window can be seen.
void BM_LevelsPopupOpenFrame(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    Menu menu;
    auto renderer = OpenPopup(state, menu);
    if (!renderer) return;
    renderer->Render(menu.world);
    for (auto _ : state) {
        menu.world.Tick(1.0 / 60);
        renderer->Render(menu.world);
    }
    state.counters["drawn"] = renderer->Stats().drawnObjects;
}
BENCHMARK(BM_LevelsPopupOpenFrame)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Arg(10000);

// The same frame's walk alone: what a window pays to find that nothing changed (the frame step,
// the tweens and the look at what can be seen, no drawing). It should not grow with the list.
void BM_LevelsPopupOpenFrameUnchanged(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    Menu menu;
    auto renderer = OpenPopup(state, menu);
    if (!renderer) return;
    renderer->RenderIfChanged(menu.world);
    for (auto _ : state) {
        menu.world.Tick(1.0 / 60);
        if (renderer->RenderIfChanged(menu.world)) return state.SkipWithError("the open popup still changes");
    }
}
BENCHMARK(BM_LevelsPopupOpenFrameUnchanged)->Unit(benchmark::kMicrosecond)->Arg(100)->Arg(1000)->Arg(10000);

// One arrow key moving the focus between two stage buttons of the open popup: the focus looks for
// what a press would reach now, which should not mean visiting every button of the list.
void BM_LevelsPopupFocusKey(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    Menu menu;
    auto renderer = OpenPopup(state, menu);
    if (!renderer) return;
    qd::InputRouter input(menu.world);
    qd::FocusNavigator& focus = input.Focus();
    focus.HandleKey("tab");
    focus.HandleKey("tab");
    bool right = true;
    for (auto _ : state) {
        focus.HandleKey(right ? "right" : "left");
        right = !right;
    }
    if (!focus.Focused()) state.SkipWithError("nothing took the focus");
}
BENCHMARK(BM_LevelsPopupFocusKey)->Unit(benchmark::kMicrosecond)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
