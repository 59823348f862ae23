// The quiz table reader's costs: field splitting against std::regex, splitting long lines, and
// building a reader for a 1,000-stage table (from loaded text and through Instance()).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "content/QuizTableSplit.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

// Times the reading of a quiz table at three depths: splitting one line into fields, building a
// reader over a whole table, and fetching one through Instance(). The input is generated:
// StageLine() makes a row, Table() joins rows under the header, and the benchmarks build their
// input before the loop so that only the reading is timed. The last benchmark also moves the
// global asset root and puts it back for whatever runs after it.
const std::string kHeader = "question,description,type,answer,e01,e02,e03,e04";

// A stage line of roughly `bytes` bytes, shaped like the real ones: quoted texts holding commas.
std::string StageLine(std::size_t bytes, int n = 0) {
    std::string line = "\"Question " + std::to_string(n) + ", with a comma?\",\"";
    while (line.size() + 24 < bytes) line += "A description, quoted. ";
    // The tail is 24 characters, the room the loop keeps free, so a line of ordinary length ends
    // at most 22 bytes over: 300 with n = 0 gives 29 + 11 * 23 + 24 = 306. Its six values and the
    // two quoted texts fill the header's eight columns.
    line += "\",2,3,one,two,three,four";
    return line;
}

// A table of `stages` lines, about 300 bytes each.
std::string Table(int stages) {
    std::string text = kHeader;
    // The newline goes before each row, so the table does not end in an empty line.
    for (int i = 0; i < stages; ++i) text += "\n" + StageLine(300, i);
    return text;
}

void QuietLog() {
    qd::Log::SetSink([](const qd::LogLine&) {});
}

void BM_FieldsScanner2KB(benchmark::State& state) {
    const std::string line = StageLine(2048);
    for (auto _ : state) benchmark::DoNotOptimize(qd::QuizTableSplit::Fields(line));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_FieldsScanner2KB);

void BM_FieldsRegex2KB(benchmark::State& state) {
    const std::string line = StageLine(2048);
    // Compiled once outside the loop, so the comparison is of matching alone; the reader is made
    // only to borrow its pattern.
    const std::regex re(qd::CSVReader(std::make_shared<qd::TextResource>()).SPLIT_RE);
    for (auto _ : state) {
        std::vector<std::string> fields;
        // Submatch -1 yields the text between the separators, which is the fields.
        for (std::sregex_token_iterator it(line.begin(), line.end(), re, -1), end; it != end; ++it)
            fields.push_back(*it);
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_FieldsRegex2KB)->Unit(benchmark::kMicrosecond);

void BM_FieldsScannerLong(benchmark::State& state) {
    const std::string line = StageLine(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(qd::QuizTableSplit::Fields(line));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
// Six lengths from 1 KB to 1 MB; the multiplier must be set before Range() uses it. A linear
// splitter keeps the time per byte level.
BENCHMARK(BM_FieldsScannerLong)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

void BM_ReaderFromResource1000(benchmark::State& state) {
    const auto resource = std::make_shared<qd::TextResource>(qd::TextResource{"bench", Table(1000)});
    for (auto _ : state) {
        const qd::CSVReader reader(resource);
        benchmark::DoNotOptimize(reader.TotalStage());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * resource->text.size()));
    state.counters["tableBytes"] = static_cast<double>(resource->text.size());
}
BENCHMARK(BM_ReaderFromResource1000)->Unit(benchmark::kMicrosecond);

void BM_ReadStage1000(benchmark::State& state) {
    const qd::CSVReader reader(std::make_shared<qd::TextResource>(qd::TextResource{"bench", Table(1000)}));
    int stage = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.Read(stage));
        // Wraps from 999 to 0, so the stage asked for stays inside the table.
        stage = (stage + 1) % 1000;
    }
}
BENCHMARK(BM_ReadStage1000);

// Through Instance(): the language switch, the resource cache and the split, as the stage screen
// pays it at every stage start.
void BM_Instance1000(benchmark::State& state) {
    QuietLog();
    const fs::path root = fs::temp_directory_path() / "qd_bench_quiz_table";
    fs::create_directories(root / "Data");
    // The unnamed stream closes at the end of this statement, so the whole table is on disk before
    // the first Instance().
    std::ofstream(root / "Data" / "English_quizzes.csv", std::ios::binary) << Table(1000);
    qd::Resources::SetRoot(root);
    qd::World world;
    world.CreateObject("Lang")->AddComponent<qd::ChangeLanguage>()->isEnglish = true;
    for (auto _ : state) {
        auto reader = qd::CSVReader::Instance();
        if (!reader) {
            state.SkipWithError("Instance() failed");
            // Leaves the loop rather than the function, so the root is still restored and the
            // folder removed.
            break;
        }
        benchmark::DoNotOptimize(reader->TotalStage());
    }
    qd::Resources::SetRoot(QD_TEST_ASSETS);
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_Instance1000)->Unit(benchmark::kMicrosecond);

}  // namespace
