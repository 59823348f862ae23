// Any text as a quiz table: the reader must count and read every stage without crashing, and on
// short inputs its scanners must cut exactly where the table's patterns do under std::regex.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "content/CSVReader.h"
#include "content/QuizTableSplit.h"
#include "engine/core/Log.h"

namespace {

// std::regex recurses per character; keep the reference to inputs it handles quickly.
constexpr std::size_t kRegexLimit = 256;
constexpr int kStageCap = 4096;

std::vector<std::string_view> RegexPieces(std::string_view text, const std::regex& re) {
    std::vector<std::string_view> pieces;
    const char* prefix = text.data();
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
        pieces.emplace_back(prefix, static_cast<std::size_t>((*it)[0].first - prefix));
        prefix = (*it)[0].second;
    }
    pieces.emplace_back(prefix, static_cast<std::size_t>(text.data() + text.size() - prefix));
    return pieces;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool quiet = [] {
        qd::Log::SetSink([](const qd::LogLine&) {});
        return true;
    }();
    (void)quiet;

    auto resource = std::make_shared<qd::TextResource>();
    resource->path = "fuzz";
    resource->text.assign(reinterpret_cast<const char*>(bytes), size);
    const qd::CSVReader reader(resource);

    const int32_t total = reader.TotalStage();
    Check(total >= 0 && static_cast<std::size_t>(total) + 1 == reader.lines.size());
    std::string error;
    for (int stage = -1; stage <= total && stage < kStageCap; ++stage) {
        const auto quizzes = stage % 2 ? reader.Read(stage) : reader.Read(stage, error);
        if (quizzes) Check(quizzes->size() <= 1 && ((stage >= 0 && stage < total) || quizzes->empty()));
    }

    if (size <= kRegexLimit) {
        static const std::regex fieldRe(reader.SPLIT_RE);
        static const std::regex lineRe(reader.LINE_SPLIT_RE);
        const std::string_view text = resource->text;
        Check(qd::QuizTableSplit::Lines(text) == RegexPieces(text, lineRe));
        Check(qd::QuizTableSplit::Fields(text) == RegexPieces(text, fieldRe));
        Check(qd::QuizTableSplit::FieldCount(text) == qd::QuizTableSplit::Fields(text).size());
    }
    return 0;
}
