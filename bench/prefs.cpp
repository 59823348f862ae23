// The preference store's two costs the game feels: a read (per-frame readers hit it every frame)
// and a committed write (counters written as they change).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A folder on the same disk the store would use, removed when the benchmark ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qd-bench-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

// The game's own keys plus a few hundred more, so the lookup is not into a nearly empty table.
void Fill(qd::PreferenceStore& store) {
    const char* keys[] = {"CURRENT_STAGE_INDEX",
                          "CURRENT_HEART_AMOUNT",
                          "PLAY_BGM",
                          "Playbg",
                          "PlaySound",
                          "Vibration",
                          "language",
                          "QuizCash",
                          "Reward",
                          "FirstTimeSpin",
                          "PicWidth",
                          "PicHeight"};
    for (const char* key : keys) store.SetInt(key, 1);
    store.SetFloat("spintime", 1800.0f);
    store.SetString("MyName", "Player");
    for (int i = 0; i < 500; ++i) store.SetInt("extra." + std::to_string(i), i);
}

void BM_ReadInt(benchmark::State& state) {
    auto store = qd::PreferenceStore::OpenInMemory();
    Fill(*store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("CURRENT_HEART_AMOUNT", 3));
    }
}
BENCHMARK(BM_ReadInt);

void BM_ReadIntFileStore(benchmark::State& state) {
    TempFolder folder;
    auto store = qd::PreferenceStore::Open(folder.path / "prefs.sqlite3");
    Fill(*store);
    if (store->IsInMemory()) state.SkipWithError("the store fell back to memory");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("QuizCash"));
    }
}
BENCHMARK(BM_ReadIntFileStore);

// Each iteration is one committed transaction on disk; items_per_second is writes per second.
void BM_CommittedWriteInt(benchmark::State& state) {
    TempFolder folder;
    auto store = qd::PreferenceStore::Open(folder.path / "prefs.sqlite3");
    Fill(*store);
    if (store->IsInMemory()) state.SkipWithError("the store fell back to memory");
    std::int32_t value = 0;
    for (auto _ : state) {
        if (!store->SetInt("QuizCash", ++value)) {
            state.SkipWithError("a write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommittedWriteInt)->UseRealTime();

}  // namespace
