// The content the game ships: both quiz tables go through the built `quizdeck check-quizzes`, so
// they are judged exactly as the game reads them, and every stage's quiz is then checked for what a
// player would notice (wrong answer index, missing or repeated choices, text too long for the card,
// the two languages out of step) and for whether a player could guess answers from where they sit.
// The interface words are checked in both languages too.
//
// Each problem is reported on its own line naming the language and the stage (counted from 0, as
// the game counts them; the table line is the stage + 2, after the header).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "content/WordIDs.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kMinStages = 300;

// Limits from what the quiz card shows, in characters (code points, so a Turkish letter counts
// once). The card is 864 x 1536 on the 1080 x 1920 canvas and its labels shrink to fit down to
// 40 px, where a line holds about 34 characters: the question box (754 x 460) then takes 160 in
// five lines with room to spare, the description box (744 x 706) 260 in eight, and a choice
// button's label (666 x 146) 40 in two lines.
constexpr std::size_t kMaxQuestion = 160;
constexpr std::size_t kMaxDescription = 260;
constexpr std::size_t kMaxChoice = 40;

// Runs a player would learn from: the same true/false answer again and again (four-choice stages
// in between do not end the run, the player still remembers the last answers), or a long stretch
// with no true/false stage at all. The cap is loose on purpose: a tight one makes the answer after
// a full run certain for a player who counts.
constexpr int kMaxSameTrueFalse = 5;
constexpr int kMaxFourChoiceRun = 4;

// Patterns between successive answers of a kind, as shares of the pairs of successive answers:
// word sets at the same position as the previous word set (chance: a quarter) and true/false
// answers that differ from the previous one (chance: a half). Answers that avoid the last position
// or keep alternating let a player who watches them win far more often than the choices allow.
// A table with fewer pairs than kMinPairs is not judged, since one pair moves its share too much.
constexpr double kSamePositionLow = 0.15, kSamePositionHigh = 0.35;
constexpr double kTrueFalseChangeLow = 0.35, kTrueFalseChangeHigh = 0.65;
constexpr int kMinPairs = 40;

const char* const kChoiceKeys[] = {"e01", "e02", "e03", "e04"};

struct Language {
    std::string name;
    std::string table;  // file under assets/Data
    std::string words;  // file under assets/Words
    char decimalMark;   // in number choices; the other mark groups thousands
};
const Language kLanguages[] = {
    {"English", "English_quizzes.csv", "English.json", '.'},
    {"Turkish", "Turkish_quizzes.csv", "Turkish.json", ','},
};

std::string Where(const std::string& language, std::size_t stage) {
    return language + " stage " + std::to_string(stage) + " (line " + std::to_string(stage + 2) + "): ";
}

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Empty(const json& v) {
    if (!v.is_string()) return true;
    for (char c : v.get_ref<const std::string&>())
        if (!IsBlank(c)) return false;
    return true;
}

// Case folding for duplicate checks: ASCII letters only, which is enough to catch a question or
// choice repeated with different capitals; blanks at the ends are ignored.
std::string Fold(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    std::string out = s.substr(b, e - b);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void CheckText(const json& v, const char* what, std::size_t limit, const std::string& where,
               std::vector<std::string>& problems) {
    if (Empty(v)) {
        problems.push_back(where + "empty " + what);
        return;
    }
    const std::string& s = v.get_ref<const std::string&>();
    if (IsBlank(s.front()) || IsBlank(s.back())) problems.push_back(where + what + " has blanks at its ends");
    if (CodePoints(s) > limit)
        problems.push_back(where + what + " is " + std::to_string(CodePoints(s)) + " characters, more than " +
                           std::to_string(limit) + " the card can show: " + s);
}

// The problems of one table as check-quizzes printed it.
std::vector<std::string> QuizProblems(const json& table, const std::string& language) {
    std::vector<std::string> problems;
    if (table.contains("error")) return {language + ": " + table["error"].get<std::string>()};
    for (const json& warning : table.value("warnings", json::array()))
        problems.push_back(language + ": " + warning.get<std::string>());
    std::map<std::string, std::size_t> questions;
    const json& stages = table["stages"];
    for (std::size_t k = 0; k < stages.size(); ++k) {
        const std::string where = Where(language, k);
        const json& stage = stages[k];
        if (stage.contains("error")) {
            problems.push_back(where + "does not read: " + stage["error"].get<std::string>());
            continue;
        }
        if (stage["quizzes"].size() != 1) {
            problems.push_back(where + "does not read: no quiz (empty line)");
            continue;
        }
        const json& quiz = stage["quizzes"][0];
        CheckText(quiz["question"], "question", kMaxQuestion, where, problems);
        CheckText(quiz["description"], "description", kMaxDescription, where, problems);
        if (!Empty(quiz["question"])) {
            const auto [it, fresh] = questions.emplace(Fold(quiz["question"]), k);
            if (!fresh) problems.push_back(where + "same question as stage " + std::to_string(it->second));
        }
        const int type = quiz["type"];
        const int answer = quiz["answer"];
        if (type == 1) {
            if (answer < 1 || answer > 2)
                problems.push_back(where + "answer " + std::to_string(answer) + " outside 1-2 of a true/false quiz");
            for (const char* key : kChoiceKeys)
                if (!Empty(quiz[key])) problems.push_back(where + "choice " + key + " on a true/false quiz");
        } else if (type == 2) {
            if (answer < 1 || answer > 4)
                problems.push_back(where + "answer " + std::to_string(answer) + " outside 1-4 of a four-choice quiz");
            std::set<std::string> seen;
            for (const char* key : kChoiceKeys) {
                const std::string what = std::string("choice ") + key;
                CheckText(quiz[key], what.c_str(), kMaxChoice, where, problems);
                if (!Empty(quiz[key]) && !seen.insert(Fold(quiz[key])).second)
                    problems.push_back(where + "duplicated " + what + ": " + quiz[key].get<std::string>());
            }
        } else {
            problems.push_back(where + "type " + std::to_string(type) +
                               " is neither 1 (true/false) nor 2 (four choices)");
        }
    }
    return problems;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number set is one whose four choices are each a single number with the same words around it
// ("1453", "About 42 km"); players read it as a scale, so its order and the place of the right
// value on that scale matter. Its values, or nothing for a word set ("Apollo 11", "Sputnik 1").
std::optional<std::vector<double>> NumberSet(const json& quiz, char decimalMark) {
    std::vector<double> values;
    std::string prefix, suffix;
    for (std::size_t i = 0; i < 4; ++i) {
        const json& choice = quiz[kChoiceKeys[i]];
        if (!choice.is_string()) return std::nullopt;
        const std::string& s = choice.get_ref<const std::string&>();
        std::size_t begin = 0;
        while (begin < s.size() && !IsDigit(s[begin])) ++begin;
        if (begin == s.size()) return std::nullopt;
        if (begin > 0 && s[begin - 1] == '-') --begin;
        std::string plain(1, s[begin]);
        std::size_t end = begin + 1;
        for (; end < s.size(); ++end) {
            const bool mark = (s[end] == '.' || s[end] == ',') && end + 1 < s.size() && IsDigit(s[end + 1]);
            if (!IsDigit(s[end]) && !mark) break;
            if (IsDigit(s[end]))
                plain += s[end];
            else if (s[end] == decimalMark)
                plain += '.';
        }
        if (i == 0) {
            prefix = s.substr(0, begin);
            suffix = s.substr(end);
        } else if (s.substr(0, begin) != prefix || s.substr(end) != suffix) {
            return std::nullopt;
        }
        double value = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), value);
        values.push_back(value);
    }
    return values;
}

// Whether a player could guess from where answers sit: number choices out of order, a run of
// equal true/false answers or of four-choice stages, or one position holding the right answer more
// often than the others within a kind of set (numbers and words are counted apart, since "pick the
// middle value" is a habit of its own). Each position may stray from an even quarter of its kind
// by a sixteenth of the kind's sets, that is a quarter of its fair share, and by at least 2 so a
// small table is not held to exact quarters. Successive answers are judged as well: how often a
// word set repeats the previous word set's position, how often a true/false answer changes.
std::vector<std::string> FairnessProblems(const json& table, const std::string& language, char decimalMark) {
    std::vector<std::string> problems;
    if (!table.contains("stages")) return problems;
    const json& stages = table["stages"];
    int fourChoiceRun = 0, sameRun = 0, lastAnswer = 0;
    std::map<std::string, std::array<int, 4>> byPosition = {{"number", {}}, {"word", {}}};
    int lastWord = 0, wordPairs = 0, wordRepeats = 0, trueFalsePairs = 0, trueFalseChanges = 0;
    for (std::size_t k = 0; k < stages.size(); ++k) {
        if (stages[k].value("quizzes", json::array()).size() != 1) continue;  // reported elsewhere
        const json& quiz = stages[k]["quizzes"][0];
        const int type = quiz["type"];
        const int answer = quiz["answer"];
        if (type == 2) {
            if (++fourChoiceRun > kMaxFourChoiceRun)
                problems.push_back(Where(language, k) + std::to_string(fourChoiceRun) + " four-choice stages in a row");
            const auto values = NumberSet(quiz, decimalMark);
            if (values) {
                for (std::size_t i = 1; i < values->size(); ++i)
                    if (!((*values)[i - 1] < (*values)[i])) {
                        problems.push_back(Where(language, k) + "number choices not in ascending order");
                        break;
                    }
            }
            if (answer >= 1 && answer <= 4) ++byPosition[values ? "number" : "word"][answer - 1];
            if (!values) {
                if (lastWord) {
                    ++wordPairs;
                    wordRepeats += answer == lastWord;
                }
                lastWord = answer;
            }
        } else if (type == 1) {
            fourChoiceRun = 0;
            if (lastAnswer) {
                ++trueFalsePairs;
                trueFalseChanges += answer != lastAnswer;
            }
            sameRun = answer == lastAnswer ? sameRun + 1 : 1;
            lastAnswer = answer;
            if (sameRun > kMaxSameTrueFalse)
                problems.push_back(Where(language, k) + std::to_string(sameRun) + " equal true/false answers in a row");
        }
    }
    for (const auto& [kind, counts] : byPosition) {
        const double sets = counts[0] + counts[1] + counts[2] + counts[3];
        const double slack = std::max(2.0, sets / 16);
        bool uneven = false;
        for (int c : counts) uneven = uneven || std::abs(c - sets / 4) > slack;
        if (uneven)
            problems.push_back(language + ": right answers of " + kind + " sets by position are " +
                               std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " +
                               std::to_string(counts[2]) + " " + std::to_string(counts[3]) + ", too uneven");
    }
    const struct {
        const char* what;
        int hits, pairs;
        double low, high;
    } shares[] = {
        {"word sets at the previous word set's position", wordRepeats, wordPairs, kSamePositionLow, kSamePositionHigh},
        {"true/false answers differing from the previous one", trueFalseChanges, trueFalsePairs, kTrueFalseChangeLow,
         kTrueFalseChangeHigh},
    };
    for (const auto& s : shares) {
        if (s.pairs < kMinPairs) continue;
        const double share = static_cast<double>(s.hits) / s.pairs;
        if (share < s.low || share > s.high)
            problems.push_back(language + ": " + s.what + ": " + std::to_string(s.hits) + " of " +
                               std::to_string(s.pairs) + ", outside " + std::to_string(std::lround(s.low * 100)) + "-" +
                               std::to_string(std::lround(s.high * 100)) + "%");
    }
    return problems;
}

// The two languages must hold the same quiz at every stage: same count, type and answer.
std::vector<std::string> PairProblems(const json& english, const json& turkish) {
    const json& en = english["stages"];
    const json& tr = turkish["stages"];
    std::vector<std::string> problems;
    if (en.size() != tr.size())
        problems.push_back("stage counts differ: English " + std::to_string(en.size()) + ", Turkish " +
                           std::to_string(tr.size()));
    for (std::size_t k = 0; k < en.size() && k < tr.size(); ++k) {
        if (en[k].value("quizzes", json::array()).size() != 1 || tr[k].value("quizzes", json::array()).size() != 1)
            continue;  // already reported per table
        const json& a = en[k]["quizzes"][0];
        const json& b = tr[k]["quizzes"][0];
        for (const char* key : {"type", "answer"})
            if (a[key] != b[key])
                problems.push_back("stage " + std::to_string(k) + ": " + key + " differs, English " + a[key].dump() +
                                   ", Turkish " + b[key].dump());
    }
    return problems;
}

// What the reader would silently change: it drops backslashes and strips quotes at a field's
// ends, so a quote inside a field or a backslash anywhere would reach the player altered.
std::vector<std::string> RawTextProblems(const std::string& text, const std::string& language) {
    std::vector<std::string> problems;
    std::istringstream lines(text);
    std::string line;
    for (std::size_t n = 0; std::getline(lines, line); ++n) {
        const std::string where = n == 0 ? language + " header: " : Where(language, n - 1);
        if (!line.empty() && line.back() == '\r') problems.push_back(where + "CR LF line break (write LF)");
        if (line.find('\\') != std::string::npos) problems.push_back(where + "backslash in the text");
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '"') continue;
            const bool opens = i == 0 || line[i - 1] == ',';
            const bool closes = i + 1 == line.size() || line[i + 1] == ',' || line[i + 1] == '\r';
            if (!opens && !closes) problems.push_back(where + "double quote inside a field");
        }
    }
    return problems;
}

std::vector<std::string> WordProblems(const fs::path& file, const std::string& language) {
    std::ifstream in(file);
    const json words = json::parse(in, nullptr, false);
    if (!words.is_object()) return {language + " words: " + file.string() + " is not a JSON object"};
    std::vector<std::string> problems;
    for (std::string_view name : qd::kWordNames) {
        const std::string key(name);
        if (!words.contains(key))
            problems.push_back(language + " words: " + key + " missing");
        else if (Empty(words[key]))
            problems.push_back(language + " words: " + key + " empty or not a text");
    }
    return problems;
}

struct QuizCheckRun {
    int code = -1;
    json doc;
};

QuizCheckRun Check(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"check-quizzes"};
    args.insert(args.end(), files.begin(), files.end());
    const qd::QuizdeckRun ran = qd::RunQuizdeck(args);
    QuizCheckRun run;
    if (!ran.started) return run;
    run.code = ran.code;
    run.doc = json::parse(ran.output, nullptr, false);
    return run;
}

using qd::ReadFile;

void Report(const std::vector<std::string>& problems) {
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(ContentCheckTest, ShippedTablesAreAGoodQuiz) {
    const fs::path data = fs::path(QD_TEST_ASSETS) / "Data";
    const QuizCheckRun run = Check({(data / kLanguages[0].table).string(), (data / kLanguages[1].table).string()});
    ASSERT_FALSE(run.doc.is_discarded()) << "check-quizzes printed no JSON";
    EXPECT_EQ(run.code, 0) << run.doc.value("errors", json::array()).dump(2);
    ASSERT_EQ(run.doc["tables"].size(), 2u);

    for (std::size_t i = 0; i < 2; ++i) {
        const json& table = run.doc["tables"][i];
        const Language& language = kLanguages[i];
        EXPECT_GE(table.value("totalStage", 0), kMinStages) << language.name << " has too few stages";
        Report(QuizProblems(table, language.name));
        Report(FairnessProblems(table, language.name, language.decimalMark));
        Report(RawTextProblems(ReadFile(data / language.table), language.name));
    }
    Report(PairProblems(run.doc["tables"][0], run.doc["tables"][1]));
}

TEST(ContentCheckTest, EveryWordInBothLanguages) {
    for (const Language& language : kLanguages)
        Report(WordProblems(fs::path(QD_TEST_ASSETS) / "Words" / language.words, language.name));
}

// The checks above pass on good content; this shows they find each kind of fault, with the stage
// and language in the message.
TEST(ContentCheckTest, FindsEachKindOfFault) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("qd_content_check_" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string header = "question,description,type,answer,e01,e02,e03,e04";
    struct Case {
        std::string line;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Fine,d,1,1", ""},
        {"Three,d,3,1", "English stage 1 (line 3): type 3"},
        {"Tf,d,1,3", "English stage 2 (line 4): answer 3 outside 1-2"},
        {"Four,d,2,5,a,b,c,d", "English stage 3 (line 5): answer 5 outside 1-4"},
        {",d,1,1", "English stage 4 (line 6): does not read: no quiz"},
        {"Nodesc,,1,1", "English stage 5 (line 7): empty description"},
        {"Gap,d,2,1,a,b,,d", "English stage 6 (line 8): empty choice e03"},
        {"Twice,d,2,1,a,b,A,d", "English stage 7 (line 9): duplicated choice e03"},
        {"Extra,d,1,1,a", "English stage 8 (line 10): choice e01 on a true/false quiz"},
        {"FINE,d,1,2", "English stage 9 (line 11): same question as stage 0"},
        {std::string(kMaxQuestion + 1, 'q') + ",d,1,1", "English stage 10 (line 12): question is 161 characters"},
        {"Word,d,yes,1", "English stage 11 (line 13): does not read"},
        {"Mid\"quote,d,1,1", "English stage 12 (line 14): double quote inside a field"},
        {"Back\\slash,d,1,1", "English stage 13 (line 15): backslash in the text"},
        {"Long,d,2,1," + std::string(kMaxChoice + 1, 'c') + ",b,c,d", "English stage 14 (line 16): choice e01 is 41"},
    };
    std::string en = header, tr = header;
    for (const Case& c : cases) en += "\n" + c.line;
    for (std::size_t i = 0; i + 1 < cases.size(); ++i) tr += "\nT" + std::to_string(i) + ",d,1," + (i == 0 ? "2" : "1");
    std::ofstream(dir / "en.csv", std::ios::binary) << en;
    std::ofstream(dir / "tr.csv", std::ios::binary) << tr;

    const QuizCheckRun run = Check({(dir / "en.csv").string(), (dir / "tr.csv").string()});
    fs::remove_all(dir);
    ASSERT_FALSE(run.doc.is_discarded());
    EXPECT_NE(run.code, 0);
    std::vector<std::string> problems = QuizProblems(run.doc["tables"][0], "English");
    const auto raw = RawTextProblems(en, "English");
    problems.insert(problems.end(), raw.begin(), raw.end());

    std::string all;
    for (const auto& p : problems) all += p + "\n";
    for (const Case& c : cases) {
        if (!c.expected.empty()) {
            EXPECT_NE(all.find(c.expected), std::string::npos) << c.expected << "\nfound:\n" << all;
        }
    }
    EXPECT_EQ(all.find("stage 0 "), std::string::npos) << "a good stage was flagged:\n" << all;

    const auto pair = PairProblems(run.doc["tables"][0], run.doc["tables"][1]);
    std::string pairs;
    for (const auto& p : pair) pairs += p + "\n";
    EXPECT_NE(pairs.find("stage counts differ: English 15, Turkish 14"), std::string::npos) << pairs;
    EXPECT_NE(pairs.find("stage 0: answer differs, English 1, Turkish 2"), std::string::npos) << pairs;
    EXPECT_NE(pairs.find("stage 1: type differs, English 3, Turkish 1"), std::string::npos) << pairs;

    const fs::path words = fs::temp_directory_path() / ("qd_content_words_" + std::to_string(rd()) + ".json");
    json partial = json::object();
    for (std::string_view name : qd::kWordNames) partial[std::string(name)] = "x";
    partial.erase("won10");
    partial["ok"] = " ";
    std::ofstream(words) << partial.dump();
    const auto wordProblems = WordProblems(words, "Turkish");
    fs::remove(words);
    EXPECT_EQ(wordProblems,
              (std::vector<std::string>{"Turkish words: ok empty or not a text", "Turkish words: won10 missing"}));
}

// Each fairness rule fires where it should, and only there: a four-choice stage between equal
// true/false answers does not end their run, words around numbers still make a number set, a
// decimal or thousands mark is read as such, and balanced word sets are not flagged.
TEST(ContentCheckTest, FindsAnswersAPlayerCouldGuess) {
    std::random_device rd;
    const fs::path file = fs::temp_directory_path() / ("qd_content_fair_" + std::to_string(rd()) + ".csv");
    const std::vector<std::string> rows = {
        "A,d,1,1",
        "B,d,1,1",
        "C,d,2,1,w,x,y,z",
        "D,d,1,1",
        "E,d,1,1",
        "E2,d,1,1",
        "E3,d,1,1",  // sixth true in a row
        "F,d,1,2",
        "G,d,2,2,1,2,3,4",
        "H,d,2,2,About 1 km,About 2 km,About 3 km,About 4 km",
        "I,d,2,2,w,x,y,z",
        "J,d,2,2,10,30,20,40",  // out of order
        "K,d,2,3,w,x,y,z",      // fifth four-choice stage in a row
        "L,d,1,2",
        "M,d,2,4,Apollo 11,Sputnik 1,Vostok 1,Explorer 1",  // a word set: other words around the numbers
        "N,d,2,2,-5,1.5,2.5,10",
        "O,d,2,2,5,50,999,\"1,000\"",
    };
    std::string text = "question,description,type,answer,e01,e02,e03,e04";
    for (const auto& r : rows) text += "\n" + r;
    std::ofstream(file, std::ios::binary) << text;
    const QuizCheckRun run = Check({file.string()});
    fs::remove(file);
    ASSERT_FALSE(run.doc.is_discarded());
    ASSERT_EQ(run.code, 0) << run.doc.dump(2);
    EXPECT_EQ(QuizProblems(run.doc["tables"][0], "English"), std::vector<std::string>{}) << "the rows read as meant";
    EXPECT_EQ(FairnessProblems(run.doc["tables"][0], "English", '.'),
              (std::vector<std::string>{
                  "English stage 6 (line 8): 6 equal true/false answers in a row",
                  "English stage 11 (line 13): number choices not in ascending order",
                  "English stage 12 (line 14): 5 four-choice stages in a row",
                  "English: right answers of number sets by position are 0 5 0 0, too uneven",
              }));
}

// The shares of successive answers: tables of 48 word sets (one every other stage, a true/false
// stage between them) whose answers follow a pattern or not, and one of under kMinPairs pairs that
// is not judged at all. The word set positions stay balanced in every case, so only the share
// rules can fire.
TEST(ContentCheckTest, FindsAnswersThatFollowAPattern) {
    struct Case {
        const char* name;
        std::vector<int> words, trueFalse;  // answers, repeated to fill the table
        int sets;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"drawn", {1, 1, 3, 2, 4, 4, 2, 3, 1, 2, 2, 4, 3, 3, 1, 4}, {1, 1, 2, 2, 2, 1, 2, 1}, 48, {}},
        {"never repeating, alternating",
         {1, 2, 3, 4},
         {1, 2},
         48,
         {"English: word sets at the previous word set's position: 0 of 47, outside 15-35%",
          "English: true/false answers differing from the previous one: 47 of 47, outside 35-65%"}},
        {"repeating, never changing",
         {1, 1, 2, 2, 3, 3, 4, 4},
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2},
         48,
         {"English: word sets at the previous word set's position: 24 of 47, outside 15-35%",
          "English: true/false answers differing from the previous one: 9 of 47, outside 35-65%"}},
        {"too few to judge", {1, 2, 3, 4}, {1, 2}, 40, {}},
    };
    for (const Case& c : cases) {
        std::random_device rd;
        const fs::path file = fs::temp_directory_path() / ("qd_content_pattern_" + std::to_string(rd()) + ".csv");
        std::string text = "question,description,type,answer,e01,e02,e03,e04";
        for (int i = 0; i < c.sets; ++i) {
            text += "\nW" + std::to_string(i) + ",d,2," + std::to_string(c.words[i % c.words.size()]) + ",w,x,y,z";
            text += "\nT" + std::to_string(i) + ",d,1," + std::to_string(c.trueFalse[i % c.trueFalse.size()]);
        }
        std::ofstream(file, std::ios::binary) << text;
        const QuizCheckRun run = Check({file.string()});
        fs::remove(file);
        ASSERT_FALSE(run.doc.is_discarded()) << c.name;
        EXPECT_EQ(FairnessProblems(run.doc["tables"][0], "English", '.'), c.expected) << c.name;
    }
}

}  // namespace
