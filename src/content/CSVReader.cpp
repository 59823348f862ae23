#include "content/CSVReader.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "content/ChangeLanguage.h"
#include "content/QuizTableSplit.h"
#include "engine/core/Log.h"

namespace qd {

std::shared_ptr<CSVReader> CSVReader::instance;

namespace {

constexpr std::string_view kEnglishTable = "Data/English_quizzes";
constexpr std::string_view kTurkishTable = "Data/Turkish_quizzes";

// Column names for format errors, in table order.
constexpr std::array<std::string_view, 8> kColumnNames = {"question", "description", "type", "answer",
                                                          "e01",      "e02",         "e03",  "e04"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::shared_ptr<CSVReader> CSVReader::Instance() {
    // Every reader is built anew (many a second on some screens): a debug line, not a plain one.
    Log::Debug("HELLO Instance");
    instance.reset();
    if (!ChangeLanguage::ins) {
        Log::Error("CSVReader::Instance: there is no language switch (ChangeLanguage) yet; no quiz table loaded");
        return nullptr;
    }
    const std::string_view path = ChangeLanguage::ins->isEnglish ? kEnglishTable : kTurkishTable;
    try {
        instance = std::make_shared<CSVReader>(std::string(path));
    } catch (const QuizTableError& e) {
        Log::Error(std::string("CSVReader::Instance: ") + e.what());
        return nullptr;
    }
    return instance;
}

CSVReader::CSVReader(std::string fileName) : data(Resources::LoadText(fileName)) {
    // Resources has logged the low-level reason already; this says what it stopped.
    if (!data) throw QuizTableError("quiz table \"" + fileName + "\" is missing or not a text resource");
    SplitLines();
}

CSVReader::CSVReader(std::shared_ptr<const TextResource> resource) : data(std::move(resource)) {
    if (!data) throw QuizTableError("quiz table: no text resource given");
    SplitLines();
}

void CSVReader::SplitLines() {
    // The last table split, kept for the next reader of the same loaded text: the levels popup
    // makes one reader per stage. A text that is gone (or replaced) is split anew.
    static std::weak_ptr<const TextResource> lastText;
    static std::shared_ptr<const std::vector<std::string_view>> lastLines;
    if (lastText.lock() != data) {
        auto split = std::make_shared<std::vector<std::string_view>>();
        QuizTableSplit::Lines(data->text, *split);
        lastText = data;
        lastLines = std::move(split);
    }
    lines = TableLines(lastLines);
    // Two billion lines would need more text than a resource can hold; refuse rather than wrap.
    if (lines.size() - 1 > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw QuizTableError("quiz table \"" + data->path + "\" has too many lines");
    }
    totalStage = static_cast<int32_t>(lines.size() - 1);
}

int32_t CSVReader::TotalStage() const { return totalStage; }

std::optional<std::vector<Quiz>> CSVReader::Read(int stageNum) const {
    std::string error;
    auto quizzes = Read(stageNum, error);
    if (!quizzes) Log::Error("CSVReader::Read: " + error);
    return quizzes;
}

std::optional<std::vector<Quiz>> CSVReader::Read(int stageNum, std::string& error) const {
    std::vector<Quiz> quizzes;
    if (lines.size() < 2 || stageNum < 0) return quizzes;
    const std::size_t k = static_cast<std::size_t>(stageNum) + 1;
    if (k >= lines.size()) return quizzes;

    const std::size_t columns = QuizTableSplit::FieldCount(lines[0]);
    const std::vector<std::string_view> fields = QuizTableSplit::Fields(lines[k]);
    // An empty line (or one whose first field is empty) is a stage without a quiz.
    if (fields.empty() || fields[0].empty()) return quizzes;

    Quiz quiz;
    const std::size_t used = std::min({columns, fields.size(), kColumnNames.size()});
    for (std::size_t j = 0; j < used; ++j) {
        std::string text = CleanField(fields[j]);
        switch (j) {
            case 0:
                quiz.question = std::move(text);
                break;
            case 1:
                quiz.description = std::move(text);
                break;
            case 2:
            case 3: {
                const auto value = ParseInteger(text);
                if (!value) {
                    error = "quiz table \"" + data->path + "\": stage " + std::to_string(stageNum) + " (line " +
                            std::to_string(k + 1) + "): column " + std::to_string(j) + " (" +
                            std::string(kColumnNames[j]) + ") is not a 32-bit integer: \"" + text + "\"";
                    return std::nullopt;
                }
                (j == 2 ? quiz.type : quiz.answer) = *value;
                break;
            }
            case 4:
                quiz.e01 = std::move(text);
                break;
            case 5:
                quiz.e02 = std::move(text);
                break;
            case 6:
                quiz.e03 = std::move(text);
                break;
            case 7:
                quiz.e04 = std::move(text);
                break;
            default:
                break;
        }
    }
    quizzes.push_back(std::move(quiz));
    return quizzes;
}

std::string CSVReader::CleanField(std::string_view field) const {
    auto trimmed = [this](char c) { return std::find(TRIM_CHARS.begin(), TRIM_CHARS.end(), c) != TRIM_CHARS.end(); };
    while (!field.empty() && trimmed(field.front())) field.remove_prefix(1);
    while (!field.empty() && trimmed(field.back())) field.remove_suffix(1);
    std::string text;
    text.reserve(field.size());
    for (char c : field) {
        if (c != '\\') text.push_back(c);
    }
    return text;
}

std::optional<int32_t> CSVReader::ParseInteger(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus one.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace qd
