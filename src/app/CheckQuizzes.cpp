#include "app/CheckQuizzes.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "content/CSVReader.h"
#include "content/QuizTableSplit.h"
#include "engine/scene/Resources.h"

namespace qd {
namespace {

// Keys keep the order they are written in, so a person reading the output sees the table's order.
using OrderedJson = nlohmann::ordered_json;

constexpr std::size_t kColumns = 8;

OrderedJson TextOrNull(const std::optional<std::string>& text) {
    return text ? OrderedJson(*text) : OrderedJson(nullptr);
}

OrderedJson QuizJson(const Quiz& q) {
    return OrderedJson{{"type", q.type},
                       {"description", TextOrNull(q.description)},
                       {"question", TextOrNull(q.question)},
                       {"answer", q.answer},
                       {"e01", TextOrNull(q.e01)},
                       {"e02", TextOrNull(q.e02)},
                       {"e03", TextOrNull(q.e03)},
                       {"e04", TextOrNull(q.e04)}};
}

std::string StageName(int stage) {
    return "stage " + std::to_string(stage) + " (line " + std::to_string(stage + 2) + ")";
}

// What the game would accept but a player would find broken.
void QuizWarnings(int stage, const Quiz& q, OrderedJson& warnings) {
    const std::string where = StageName(stage) + ": ";
    if (!q.description || q.description->empty()) warnings.push_back(where + "no description");
    if (q.type == 2) {
        const std::optional<std::string>* choices[] = {&q.e01, &q.e02, &q.e03, &q.e04};
        for (int i = 0; i < 4; ++i) {
            if (!*choices[i] || (*choices[i])->empty())
                warnings.push_back(where + "choice e0" + std::to_string(i + 1) + " is empty");
        }
    }
}

/// What the tables read so far say about the run: the errors listed, and which exit code they
/// call for.
struct Verdict {
    OrderedJson errors = OrderedJson::array();
    bool unreadable = false;
    bool failed = false;
};

/// One stage: its quizzes (with their warnings), or the error that stopped the reader.
OrderedJson StageJson(const std::string& file, const CSVReader& reader, int32_t stage, bool trailingBreak,
                      OrderedJson& warnings, Verdict& verdict) {
    OrderedJson entry{{"stage", stage}};
    std::string error;
    auto quizzes = reader.Read(stage, error);
    if (!quizzes) {
        entry["error"] = error;
        verdict.errors.push_back(error);
        verdict.failed = true;
        return entry;
    }
    OrderedJson list = OrderedJson::array();
    for (const Quiz& q : *quizzes) {
        list.push_back(QuizJson(q));
        QuizWarnings(stage, q, warnings);
        // The game refuses such a stage (back to the menu): an error, not a warning.
        if (const std::string why = UnplayableReason(q); !why.empty()) {
            verdict.errors.push_back(file + ": " + StageName(stage) + ": cannot be played: " + why);
            verdict.failed = true;
        }
    }
    if (quizzes->empty()) {
        if (trailingBreak && stage == reader.TotalStage() - 1) {
            warnings.push_back(StageName(stage) +
                               ": empty final line after a trailing line break; "
                               "the game counts it as an empty stage");
        } else {
            warnings.push_back(StageName(stage) +
                               ": empty line (or empty first field); "
                               "the game would deal an empty stage");
        }
    }
    entry["quizzes"] = std::move(list);
    return entry;
}

/// One table: every stage as the game reads it, or why the file cannot be read. `total` gets
/// the stage count of a table that reads.
OrderedJson TableJson(const std::string& file, Verdict& verdict, std::optional<int32_t>& total) {
    OrderedJson table{{"file", file}};
    std::string error;
    auto resource = Resources::LoadTextFile(file, error);
    if (!resource) {
        table["error"] = error;
        verdict.errors.push_back(error);
        verdict.unreadable = true;
        return table;
    }
    // The very reader the game uses, on the file's text.
    std::optional<CSVReader> built;
    try {
        built.emplace(resource);
    } catch (const QuizTableError& e) {
        table["error"] = e.what();
        verdict.errors.push_back(file + ": " + e.what());
        verdict.unreadable = true;
        return table;
    }
    const CSVReader& reader = *built;
    total = reader.TotalStage();
    table["totalStage"] = *total;
    OrderedJson stages = OrderedJson::array();
    OrderedJson warnings = OrderedJson::array();

    const std::size_t headerFields = QuizTableSplit::FieldCount(reader.lines[0]);
    if (headerFields < kColumns) {
        warnings.push_back("header has " + std::to_string(headerFields) + " fields: only the first " +
                           std::to_string(headerFields) + " columns are read for every stage");
    }
    if (*total == 0) {
        // The game offers no play on such a table, as on one it cannot read.
        verdict.errors.push_back(file + ": the table has no stage (only its header)");
        verdict.failed = true;
    }
    const bool trailingBreak =
        !resource->text.empty() && (resource->text.back() == '\n' || resource->text.back() == '\r');
    for (int32_t stage = 0; stage < *total; ++stage) {
        stages.push_back(StageJson(file, reader, stage, trailingBreak, warnings, verdict));
    }
    table["stages"] = std::move(stages);
    table["warnings"] = std::move(warnings);
    return table;
}

}  // namespace

int RunCheckQuizzes(const std::vector<std::string>& files, std::ostream& out) {
    OrderedJson doc{{"ok", false}, {"tables", OrderedJson::array()}};
    Verdict verdict;
    std::optional<int32_t> firstCount;
    std::string firstFile;

    if (files.empty()) {
        verdict.errors.push_back("usage: quizdeck check-quizzes FILE...");
        verdict.unreadable = true;
    }
    for (const std::string& file : files) {
        std::optional<int32_t> total;
        doc["tables"].push_back(TableJson(file, verdict, total));
        if (!total) continue;
        if (!firstCount) {
            firstCount = total;
            firstFile = file;
        } else if (*firstCount != *total) {
            verdict.errors.push_back("stage counts differ: " + firstFile + " has " + std::to_string(*firstCount) +
                                     ", " + file + " has " + std::to_string(*total));
            verdict.failed = true;
        }
    }

    const int code = verdict.unreadable ? 2 : verdict.failed ? 1 : 0;
    doc["ok"] = code == 0;
    if (code != 0) doc["errors"] = std::move(verdict.errors);
    out << doc.dump(2, ' ', false, OrderedJson::error_handler_t::replace) << '\n';
    return code;
}

}  // namespace qd
