// The quiz table reader on small tables: line counting, the stage line's columns, field cleaning,
// integer columns, and building the reader for the current language.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

using Text = std::optional<std::string>;
// A column the line or the header does not reach, as opposed to a column that is there but empty,
// which reads as an empty text.
constexpr std::nullopt_t kAbsent = std::nullopt;
// Has no line break at its end, so each table adds its own. Its eight names also set how many
// columns a stage line is read with.
const std::string kHeader = "question,description,type,answer,e01,e02,e03,e04";

// Builds the reader straight on a text in memory, so tests using it need neither a language switch
// nor a file. Only the Instance() tests at the end take the full way.
CSVReader FromText(std::string text) {
    return CSVReader(std::make_shared<TextResource>(TextResource{"fixture", std::move(text)}));
}

// The single quiz of stage 0 of a table made of `header` and `line`.
Quiz ReadOne(const std::string& line, const std::string& header = kHeader) {
    const CSVReader reader = FromText(header + "\n" + line);
    std::string error;
    const auto quizzes = reader.Read(0, error);
    EXPECT_TRUE(quizzes) << error;
    // A failed read gives no list, while a line without a quiz gives an empty one; neither has a
    // front() to return. The function returns a value, so it cannot use ASSERT_*: it records the
    // failure and hands back a default Quiz.
    if (!quizzes || quizzes->size() != 1) {
        ADD_FAILURE() << "no quiz in: " << line;
        return {};
    }
    return quizzes->front();
}

TEST(CSVReaderTest, PatternsAreTheTableFormat) {
    const CSVReader reader = FromText("");
    // A comma splits only if an even number of quotes follows it: the group eats quotes in pairs
    // and the negative lookahead refuses one left over. In "a,b",c the first comma has one quote
    // after it and stays in the field, the second has none and splits.
    EXPECT_EQ(reader.SPLIT_RE, R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))");
    EXPECT_EQ(reader.SPLIT_RE.size(), 32u);
    // The two-character breaks stand before the single ones, so CR LF counts as one break. With \r
    // tried first it would count as two and put an empty stage between lines.
    EXPECT_EQ(reader.LINE_SPLIT_RE, "\\r\\n|\\n\\r|\\n|\\r");
    EXPECT_EQ(reader.LINE_SPLIT_RE.size(), 15u);
    EXPECT_EQ(reader.TRIM_CHARS.size(), 1u);
    EXPECT_EQ(reader.TRIM_CHARS[0], '"');
}

TEST(CSVReaderTest, StagesAreLinesAfterTheHeader) {
    struct Case {
        std::string text;
        int32_t totalStage;
        std::vector<int> emptyStages;  // stages below TotalStage that read as an empty list
    };
    // The total is the number of lines less the header. In the fourth table four breaks make five
    // lines, so there are four stages, and stage 3 is the empty text after the last break.
    const std::vector<Case> cases = {
        {"", 0, {}},
        {kHeader, 0, {}},
        {kHeader + "\n", 1, {0}},
        {kHeader + "\nA,d,1,1\nB,d,1,2\nC,d,1,1\n", 4, {3}},  // the final break is one more stage
        {kHeader + "\nA,d,1,1\n\nC,d,1,1", 3, {1}},           // an empty middle line is a stage
        {kHeader + "\nA,d,1,1\r\n\r\nC,d,1,1", 3, {1}},       // CR LF CR LF: two breaks
        {kHeader + "\nA,d,1,1\n\rC,d,1,1", 2, {}},            // LF CR: one break
        {kHeader + "\rA,d,1,1\r\rC,d,1,1", 3, {1}},
        {kHeader + "\nA,d,1,1\n,d,1,1", 2, {1}},  // empty first field: no quiz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table: " + c.text);
        const CSVReader reader = FromText(c.text);
        EXPECT_EQ(reader.TotalStage(), c.totalStage);
        // Starts one below the first stage and ends past the last, since a stage outside the table
        // must read as an empty list and not as a failure.
        for (int stage = -1; stage <= c.totalStage + 1; ++stage) {
            std::string error;
            const auto quizzes = reader.Read(stage, error);
            ASSERT_TRUE(quizzes) << error;
            const bool inside = stage >= 0 && stage < c.totalStage;
            const bool empty = !inside || std::count(c.emptyStages.begin(), c.emptyStages.end(), stage) > 0;
            EXPECT_EQ(quizzes->size(), empty ? 0u : 1u) << "stage " << stage;
        }
        // Adding 1 for the header to INT_MAX in int would overflow, so the extremes are tried
        // apart from the near misses above.
        EXPECT_TRUE(reader.Read(INT_MAX)->empty());
        EXPECT_TRUE(reader.Read(INT_MIN)->empty());
    }
}

TEST(CSVReaderTest, ColumnsOfAStageLine) {
    struct Case {
        std::string name, header, line;
        Text question, description;
        int32_t type, answer;
        Text e01, e02, e03, e04;
    };
    // A line is read up to the shorter of its own fields and the header's. "Q,D,2" ends before the
    // answer, which stays 0 with the choices absent; under the header "q,d" the junk in the
    // integer columns is never looked at, so the stage still reads.
    const std::vector<Case> cases = {
        {"quoted comma", kHeader, R"("Is it hot, or cold?",Weather,1,1)", "Is it hot, or cold?", "Weather", 1, 1,
         kAbsent, kAbsent, kAbsent, kAbsent},
        {"four choices", kHeader, "Q,D,2,3,a,b,c,d", "Q", "D", 2, 3, "a", "b", "c", "d"},
        {"more fields than the header", kHeader, "Q,D,2,4,a,b,c,d,extra,more", "Q", "D", 2, 4, "a", "b", "c", "d"},
        {"fewer fields", kHeader, "Q,D,2", "Q", "D", 2, 0, kAbsent, kAbsent, kAbsent, kAbsent},
        {"empty fields are empty texts", kHeader, "Q,,1,2,,,,", "Q", "", 1, 2, "", "", "", ""},
        {"short header cuts columns", "question,description,type,answer", "Q,D,2,1,a,b,c,d", "Q", "D", 2, 1, kAbsent,
         kAbsent, kAbsent, kAbsent},
        {"cut columns are not parsed", "q,d", "Q,D,junk,junk", "Q", "D", 0, 0, kAbsent, kAbsent, kAbsent, kAbsent},
        {"quoted integers", kHeader, R"(Q,D,"2"," -3 ")", "Q", "D", 2, -3, kAbsent, kAbsent, kAbsent, kAbsent},
        {"UTF-8 passes", kHeader, "İstanbul çok güzel mi?,Şehir,1,2", "İstanbul çok güzel mi?", "Şehir", 1, 2, kAbsent,
         kAbsent, kAbsent, kAbsent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quiz q = ReadOne(c.line, c.header);
        EXPECT_EQ(q.question, c.question);
        EXPECT_EQ(q.description, c.description);
        EXPECT_EQ(q.type, c.type);
        EXPECT_EQ(q.answer, c.answer);
        EXPECT_EQ(q.e01, c.e01);
        EXPECT_EQ(q.e02, c.e02);
        EXPECT_EQ(q.e03, c.e03);
        EXPECT_EQ(q.e04, c.e04);
    }
}

TEST(CSVReaderTest, CleaningAField) {
    struct Case {
        std::string field, cleaned;
    };
    // Runs of quotes come off both ends first, then every backslash goes. In \"q\" the leading
    // backslash shields the first quote, the last quote is stripped, and dropping the backslashes
    // leaves "q. A blank at an end shields the quote next to it in the same way.
    const std::vector<Case> cases = {
        {R"("plain")", "plain"},
        {R"("""many""")", "many"},
        {R"("ends in a pair""")", "ends in a pair"},         // the pair goes with the closing quote
        {R"("a ""pair"" inside")", R"(a ""pair"" inside)"},  // an inner pair stays doubled
        {R"( "blank first")", R"( "blank first)"},           // blanks are not stripped
        {R"("x" )", R"(x" )"},
        {R"(a\b)", "ab"},
        {R"(\"q\")", R"("q)"},  // quotes come off before backslashes do
        {R"(""")", ""},
        {"", ""},
    };
    const CSVReader reader = FromText("");
    for (const Case& c : cases) EXPECT_EQ(reader.CleanField(c.field), c.cleaned) << "field: " << c.field;
    // The same cleaning applies to every stored text column.
    const Quiz q = ReadOne(R"("a\b",""d"",1,1,"x""",y\,"\z",w)");
    EXPECT_EQ(q.question, "ab");
    EXPECT_EQ(q.description, "d");
    EXPECT_EQ(q.e01, "x");
    EXPECT_EQ(q.e02, "y");
    EXPECT_EQ(q.e03, "z");
    EXPECT_EQ(q.e04, "w");
}

TEST(CSVReaderTest, IntegerColumns) {
    struct Case {
        std::string text;
        std::optional<int32_t> value;
    };
    // Blanks around the number and one sign are accepted, but the rest must be ASCII digits to the
    // end. Values one past either limit of int32_t give nothing instead of wrapping round.
    const std::vector<Case> cases = {
        {"1", 1},
        {" 2\t", 2},
        {"+3", 3},
        {"-4", -4},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1x", std::nullopt},
        {"x1", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"١", std::nullopt},  // an Arabic-Indic digit
    };
    for (const Case& c : cases) EXPECT_EQ(CSVReader::ParseInteger(c.text), c.value) << "text: \"" << c.text << "\"";
}

TEST(CSVReaderTest, BadIntegerFailsThatStageOnly) {
    // Stage 2 ends in a comma, so its answer column is present but empty and fails. A line that
    // stops before that column would read with answer 0.
    const CSVReader reader = FromText(kHeader + "\nA,d,1,1\nB,d,one,1\nC,d,2,\nD,d,2,4,a,b,c,d");
    LogCapture log;
    std::string error;
    EXPECT_FALSE(reader.Read(1, error));
    // Columns are counted from 0 in the message, like stages.
    EXPECT_NE(error.find("stage 1"), std::string::npos) << error;
    EXPECT_NE(error.find("column 2 (type)"), std::string::npos) << error;
    EXPECT_NE(error.find("\"one\""), std::string::npos) << error;
    EXPECT_FALSE(reader.Read(2, error));
    EXPECT_NE(error.find("column 3 (answer)"), std::string::npos) << error;
    EXPECT_TRUE(log.Lines().empty()) << "the error overload does not log";

    // Without an error argument the same failure goes to the log.
    EXPECT_FALSE(reader.Read(1));
    EXPECT_TRUE(log.HasError("stage 1"));
    EXPECT_TRUE(log.HasError("\"one\""));
    ASSERT_TRUE(reader.Read(0));
    EXPECT_EQ(reader.Read(0)->size(), 1u);
    ASSERT_TRUE(reader.Read(3));
    EXPECT_EQ(reader.Read(3)->front().answer, 4);
}

TEST(CSVReaderTest, CopiesShareTheLoadedText) {
    std::optional<CSVReader> original = FromText(kHeader + "\nQ,D,1,2");
    const CSVReader copy = *original;
    // From here the copy alone must keep the text alive.
    original.reset();
    ASSERT_TRUE(copy.Read(0));
    EXPECT_EQ(copy.Read(0)->front().question, "Q");
}

// A missing resource throws at construction, whereas Instance() reports its failures with an empty
// pointer and a log line.
TEST(CSVReaderTest, NoResourceGiven) { EXPECT_THROW(CSVReader(std::shared_ptr<const TextResource>()), QuizTableError); }

// Instance() goes through the language switch and the resources under a temporary assets folder.
class CSVReaderInstanceTest : public WorldTest {
protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("qd_csvreader_" + std::to_string(rd()));
        fs::create_directories(root / "Data");
        // Makes Instance() read the tables a test writes here and not the shipped ones.
        Resources::SetRoot(root);
    }
    void TearDown() override {
        // With an error code a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line breaks as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before a reader loads it.
        std::ofstream(root / "Data" / name, std::ios::binary) << text;
    }
    // Instance() needs this object in the world. Tests keep the pointer to change the language
    // later.
    ChangeLanguage* MakeSwitch(bool english) {
        auto* cl = world.CreateObject("Lang")->AddComponent<ChangeLanguage>();
        cl->isEnglish = english;
        return cl;
    }

    fs::path root;
};

TEST_F(CSVReaderInstanceTest, ReadsTheTableOfTheCurrentLanguage) {
    // The tables differ in length, so the stage total alone tells which one was read.
    Write("English_quizzes.csv", kHeader + "\nIs water wet?,Yes,1,1\nB,d,1,2");
    Write("Turkish_quizzes.csv", kHeader + "\nSu ıslak mı?,Evet,1,1\nB,d,1,2\nC,d,1,1");
    ChangeLanguage* cl = MakeSwitch(true);
    LogCapture log;

    const auto english = CSVReader::Instance();
    ASSERT_TRUE(english);
    EXPECT_TRUE(log.HasDebug("HELLO Instance"));
    EXPECT_EQ(CSVReader::instance, english);
    EXPECT_EQ(english->TotalStage(), 2);
    EXPECT_EQ(english->Read(0)->front().question, "Is water wet?");

    cl->isEnglish = false;
    const auto turkish = CSVReader::Instance();
    ASSERT_TRUE(turkish);
    EXPECT_NE(turkish, english);
    EXPECT_EQ(CSVReader::instance, turkish);
    EXPECT_EQ(turkish->TotalStage(), 3);
    EXPECT_EQ(turkish->Read(0)->front().question, "Su ıslak mı?");
    EXPECT_EQ(english->TotalStage(), 2) << "an earlier reader keeps its table";
    EXPECT_FALSE(log.HasError());
}

TEST_F(CSVReaderInstanceTest, ReadersOfAnUnchangedTableShareItsLinesAndANewTextIsSplitAgain) {
    Write("English_quizzes.csv", kHeader + "\nQ1,D,1,1\nQ2,D,1,2");
    ChangeLanguage* cl = MakeSwitch(true);
    const auto first = CSVReader::Instance();
    const auto second = CSVReader::Instance();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "every access still builds its own reader";
    // Equal iterators mean the same stored lines, not merely equal text.
    EXPECT_EQ(first->lines.begin(), second->lines.begin()) << "split once";

    cl->isEnglish = false;
    EXPECT_FALSE(CSVReader::Instance()) << "no Turkish table here";
    cl->isEnglish = true;
    Write("English_quizzes.csv", kHeader + "\nOnly,D,1,1");
    Resources::ClearCache();  // the text is loaded anew
    const auto changed = CSVReader::Instance();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->TotalStage(), 1);
    EXPECT_EQ(changed->Read(0)->front().question, "Only");
    EXPECT_EQ(first->TotalStage(), 2) << "an earlier reader keeps the lines of its own text";
    EXPECT_EQ(first->Read(1)->front().question, "Q2");
}

TEST_F(CSVReaderInstanceTest, FailsWithoutTheLanguageSwitch) {
    Write("English_quizzes.csv", kHeader + "\nQ,D,1,1");
    LogCapture log;
    EXPECT_FALSE(CSVReader::Instance());
    EXPECT_FALSE(CSVReader::instance);
    // This line is logged before the switch is looked up, so it appears on failure too.
    EXPECT_TRUE(log.HasDebug("HELLO Instance"));
    EXPECT_TRUE(log.HasError("language switch"));

    // A destroyed switch is absent again.
    ChangeLanguage* cl = MakeSwitch(true);
    ASSERT_TRUE(CSVReader::Instance());
    world.Destroy(cl);
    // Otherwise the error from the first half of the test would satisfy the last check.
    log.Clear();
    EXPECT_FALSE(CSVReader::Instance());
    EXPECT_TRUE(log.HasError("language switch"));
}

TEST_F(CSVReaderInstanceTest, FailsOnAMissingOrNonTextTable) {
    // The bytes FF and FE never occur in UTF-8. With this English table and no Turkish one, the
    // flag alone picks which failure is met.
    Write("English_quizzes.csv", "question\xff\xfe,description\nQ,D,1,1");
    ChangeLanguage* cl = MakeSwitch(false);
    LogCapture log;
    EXPECT_FALSE(CSVReader::Instance());
    // The table is named without its .csv ending.
    EXPECT_TRUE(log.HasError("Data/Turkish_quizzes"));

    cl->isEnglish = true;
    log.Clear();
    EXPECT_FALSE(CSVReader::Instance());
    EXPECT_TRUE(log.HasError("not UTF-8"));
    EXPECT_TRUE(log.HasError("CSVReader::Instance"));
    EXPECT_FALSE(CSVReader::instance);
}

}  // namespace
}  // namespace qd
