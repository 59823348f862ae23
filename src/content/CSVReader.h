#pragma once
// The quiz table reader: loads the comma-separated table of the current language, splits it into
// lines (line 0 is the header, line k+1 the quiz of stage k) and turns a stage's line into a Quiz.
//
// Lifetime: `lines` are views into `data->text`; the reader holds `data`, so the views live as long
// as the reader (and its copies). A reader never changes after construction. Readers of the same
// loaded table share its lines: an unchanged table is split once, however often it is read.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/Quiz.h"
#include "engine/scene/Resources.h"

namespace qd {

/// A table that cannot become a reader (no such resource, not text). Instance() logs it.
class QuizTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The lines of a table, views into its text, shared by the readers of that text.
class TableLines {
public:
    TableLines() = default;
    explicit TableLines(std::shared_ptr<const std::vector<std::string_view>> split) : lines(std::move(split)) {}
    std::size_t size() const { return lines ? lines->size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const { return (*lines)[i]; }
    const std::string_view* begin() const { return lines ? lines->data() : nullptr; }
    const std::string_view* end() const { return lines ? lines->data() + lines->size() : nullptr; }

private:
    std::shared_ptr<const std::vector<std::string_view>> lines;
};

class CSVReader {
public:
    /// The field separator as a pattern: a comma followed by an even number of double quotes up to
    /// the end of the line. The reader splits with QuizTableSplit, which gives the same pieces.
    std::string SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    /// The line break as a pattern, alternatives tried in this order.
    std::string LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    /// Stripped from both ends of every field.
    std::array<char, 1> TRIM_CHARS = {'"'};
    /// The loaded table.
    std::shared_ptr<const TextResource> data;
    /// The table split into lines, as views into data->text; element 0 is the header.
    TableLines lines;
    int32_t totalStage = 0;

    /// The reader built by the last call of Instance(); null when that call failed.
    static std::shared_ptr<CSVReader> instance;

    /// Builds a new reader for the current language on every call ("Data/English_quizzes" or
    /// "Data/Turkish_quizzes"), stores it in `instance` and returns it. Null, with an error in the
    /// log, when there is no language switch yet or the table cannot be loaded.
    static std::shared_ptr<CSVReader> Instance();

    /// Loads the text resource at `fileName` (a resource path without extension) and splits it.
    /// Throws QuizTableError when there is no such text resource.
    explicit CSVReader(std::string fileName);
    /// Reads an already loaded table (content tools load files by name). Throws QuizTableError
    /// when `resource` is null.
    explicit CSVReader(std::shared_ptr<const TextResource> resource);

    /// The number of stages: the number of lines minus the header. A final line break counts as
    /// one more (empty) stage.
    int32_t TotalStage() const;

    /// The quizzes of stage `stageNum` (from 0): one quiz, or an empty list for a stage beyond the
    /// table, a negative one, or one whose line (first field) is empty. Null, with a format error
    /// in the log, when the type or answer column of that line is not a 32-bit integer.
    std::optional<std::vector<Quiz>> Read(int stageNum) const;
    /// The same without logging: on null, `error` says which stage, column and text failed.
    std::optional<std::vector<Quiz>> Read(int stageNum, std::string& error) const;

    /// A field as the reader stores it: leading then trailing double quotes removed (blanks are
    /// kept), then every backslash removed.
    std::string CleanField(std::string_view field) const;
    /// A type or answer column: base-10, optional sign, blanks (space, tab) around; null for an
    /// empty text, other characters, or a value outside 32 bits.
    static std::optional<int32_t> ParseInteger(std::string_view text);

private:
    void SplitLines();
};

}  // namespace qd
