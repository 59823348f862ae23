// `quizdeck check-quizzes` end to end: the built binary on small tables in a temporary folder,
// its JSON parsed back, and its exit codes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kHeader = "question,description,type,answer,e01,e02,e03,e04";

struct CheckRun {
    // Stays -1 when the binary does not start. The tests expect 0, 1 or 2, so such a run cannot
    // pass for a result.
    int code = -1;
    json doc;
};

class CheckQuizzesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("qd_check_quizzes_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        // Binary mode writes line breaks and odd bytes exactly as given. The unnamed stream is
        // destroyed at the end of this statement, so the file is flushed and closed before the
        // binary reads it. Writing the same name again replaces the old text.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    static CheckRun Check(const std::vector<std::string>& files) {
        std::vector<std::string> args = {"check-quizzes"};
        // With no files the subcommand goes out alone, which is how the usage test gets its error.
        args.insert(args.end(), files.begin(), files.end());
        const qd::QuizdeckRun ran = qd::RunQuizdeck(args);
        CheckRun run;
        if (!ran.started) return run;
        const std::string& output = ran.output;
        run.code = ran.code;
        // The `false` turns off exceptions: bad output gives a discarded value, which the next
        // line reports together with the raw text. EXPECT is used there because ASSERT cannot
        // return from a function that has a result.
        run.doc = json::parse(output, nullptr, false);
        EXPECT_FALSE(run.doc.is_discarded()) << "not JSON:\n" << output;
        return run;
    }

    fs::path dir;
};

TEST_F(CheckQuizzesTest, GoodTablesPrintEveryStage) {
    // The quotes keep the comma inside one field; without them "or cold?" would move into the
    // description column. The first row stops after its answer, so its four choices are absent.
    const auto en = Write("en.csv", kHeader + "\n\"Is it hot, or cold?\",Weather,1,2\nPick one,Choices,2,3,a,b,c,d\n");
    const auto tr = Write("tr.csv", kHeader + "\n\"Sıcak mı, soğuk mu?\",Hava,1,2\nBirini seç,Şıklar,2,3,a,b,ç,d\n");
    const CheckRun run = Check({en, tr});
    EXPECT_EQ(run.code, 0) << run.doc.dump(2);
    EXPECT_EQ(run.doc["ok"], true);
    EXPECT_FALSE(run.doc.contains("errors"));
    ASSERT_EQ(run.doc["tables"].size(), 2u);

    const json& table = run.doc["tables"][0];
    EXPECT_EQ(table["file"], en);
    EXPECT_EQ(table["totalStage"], 3);  // the trailing break is an empty stage
    ASSERT_EQ(table["stages"].size(), 3u);
    // Compares the whole object, so an extra or missing key fails as well. Choices that are absent
    // must be null, not empty strings.
    EXPECT_EQ(table["stages"][0], json::parse(R"({"stage": 0, "quizzes": [{"type": 1, "description": "Weather",
        "question": "Is it hot, or cold?", "answer": 2, "e01": null, "e02": null, "e03": null, "e04": null}]})"));
    EXPECT_EQ(table["stages"][1]["quizzes"][0]["e04"], "d");
    EXPECT_EQ(table["stages"][2], json::parse(R"({"stage": 2, "quizzes": []})"));
    // A warning alone leaves "ok" true and the exit code 0, as checked above.
    ASSERT_EQ(table["warnings"].size(), 1u);
    EXPECT_NE(table["warnings"][0].get<std::string>().find("trailing line break"), std::string::npos);

    const json& turkish = run.doc["tables"][1]["stages"];
    EXPECT_EQ(turkish[0]["quizzes"][0]["question"], "Sıcak mı, soğuk mu?");
    EXPECT_EQ(turkish[1]["quizzes"][0]["e03"], "ç");
}

TEST_F(CheckQuizzesTest, FormatErrorAndCountMismatchExitOne) {
    // Only the middle row is bad: its type is a word instead of a number.
    const auto bad = Write("bad.csv", kHeader + "\nA,d,1,1\nB,d,yes,1\nC,d,1,2");
    const CheckRun one = Check({bad});
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(one.doc["ok"], false);
    const json& stages = one.doc["tables"][0]["stages"];
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0]["quizzes"].size(), 1u);
    // A stage that does not read carries "error" in place of "quizzes".
    EXPECT_FALSE(stages[1].contains("quizzes"));
    const std::string error = stages[1]["error"];
    EXPECT_NE(error.find("stage 1"), std::string::npos) << error;
    EXPECT_NE(error.find("\"yes\""), std::string::npos) << error;
    // The bad row keeps its place in the numbering, so the row after it is still stage 2 and is
    // still read.
    EXPECT_EQ(stages[2]["quizzes"][0]["answer"], 2);
    ASSERT_EQ(one.doc["errors"].size(), 1u);

    // Both tables are fine on their own, so the one error expected is the difference of 2 stages
    // against 3.
    const auto two = Write("two.csv", kHeader + "\nA,d,1,1\nB,d,1,2");
    const auto three = Write("three.csv", kHeader + "\nA,d,1,1\nB,d,1,2\nC,d,1,1");
    const CheckRun mismatch = Check({two, three});
    EXPECT_EQ(mismatch.code, 1);
    EXPECT_EQ(mismatch.doc["ok"], false);
    ASSERT_EQ(mismatch.doc["errors"].size(), 1u);
    EXPECT_NE(mismatch.doc["errors"][0].get<std::string>().find("stage counts differ"), std::string::npos);
}

TEST_F(CheckQuizzesTest, AQuizThatCannotBePlayedIsAnErrorWithExitOne) {
    struct Case {
        const char* line;
        // Text the error message must contain.
        const char* says;
    };
    // These rows do read as quizzes, unlike the "yes" row above, but cannot be played. In the last
    // one answer 2 points to e02, which is empty; e04 is empty too, yet one error is expected.
    for (const Case c : {Case{"Q,d,0,1", "type 0"}, Case{"Q,d,3,1", "type 3"}, Case{"Q,d,1,9", "answer 9"},
                         Case{"Q,d,2,9,a,b,c,d", "answer 9"}, Case{"Q,d,2,0,a,b,c,d", "answer 0"},
                         Case{"\"\",d,1,1", "question is empty"}, Case{"Q,d,2,2,a,,c,", "right choice, e02"}}) {
        SCOPED_TRACE(c.line);
        const CheckRun run = Check({Write("unplayable.csv", kHeader + "\nA,d,1,1\n" + c.line)});
        EXPECT_EQ(run.code, 1);
        ASSERT_EQ(run.doc["errors"].size(), 1u) << run.doc.dump();
        const std::string error = run.doc["errors"][0];
        EXPECT_NE(error.find("stage 1 (line 3)"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(run.doc["tables"][0]["stages"][1]["quizzes"].size(), 1u) << "the stage is still listed as read";
    }

    // A table of its header alone gives the game nothing to play.
    const CheckRun empty = Check({Write("header.csv", kHeader)});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.doc["tables"][0]["totalStage"], 0);
    ASSERT_EQ(empty.doc["errors"].size(), 1u) << empty.doc.dump();
    EXPECT_NE(empty.doc["errors"][0].get<std::string>().find("no stage"), std::string::npos);
}

TEST_F(CheckQuizzesTest, UsageAndUnreadableFilesExitTwo) {
    const CheckRun usage = Check({});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.doc["ok"], false);
    // The key is present as an empty array even when nothing was checked.
    EXPECT_EQ(usage.doc["tables"], json::array());
    EXPECT_EQ(usage.doc["errors"].size(), 1u);

    const auto good = Write("good.csv", kHeader + "\nA,d,1,1");
    // In UTF-8 the byte e9 opens a longer sequence, and the comma after it cannot continue one, so
    // the text is invalid.
    const auto latin1 = Write("latin1.csv", kHeader + "\nA,caf\xe9,1,1");
    // A file name that is not UTF-8 still gives valid JSON (bytes replaced).
    const std::string missing = (dir / "missing\xff.csv").string();
    // The third file is never written. One good table among the three does not lower the exit code
    // from 2.
    const CheckRun run = Check({good, latin1, missing});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.doc["ok"], false);
    // Each argument has its entry, in the order given, whether or not it could be read.
    ASSERT_EQ(run.doc["tables"].size(), 3u);
    EXPECT_EQ(run.doc["tables"][0]["stages"][0]["quizzes"].size(), 1u) << "readable files are still checked";
    EXPECT_NE(run.doc["tables"][1]["error"].get<std::string>().find("UTF-8"), std::string::npos);
    EXPECT_TRUE(run.doc["tables"][2].contains("error"));
    // One error for each unreadable file, and none about stage counts, although only the good
    // table has stages to count.
    EXPECT_EQ(run.doc["errors"].size(), 2u);
}

// The tables the game ships: both read cleanly, without warnings, and have the same stages.
TEST_F(CheckQuizzesTest, ShippedTables) {
    const std::string data = std::string(QD_TEST_ASSETS) + "/Data/";
    const CheckRun run = Check({data + "English_quizzes.csv", data + "Turkish_quizzes.csv"});
    EXPECT_EQ(run.code, 0) << run.doc.dump(2);
    ASSERT_EQ(run.doc["tables"].size(), 2u);
    for (const json& table : run.doc["tables"]) {
        EXPECT_GE(table["totalStage"], 20);
        EXPECT_EQ(table["warnings"], json::array()) << table["file"];
    }
    const json& en = run.doc["tables"][0]["stages"];
    const json& tr = run.doc["tables"][1]["stages"];
    // A failed EXPECT does not end the test, so the loop stops at the shorter table should the
    // stage counts differ.
    for (std::size_t i = 0; i < en.size() && i < tr.size(); ++i) {
        const json& a = en[i]["quizzes"][0];
        const json& b = tr[i]["quizzes"][0];
        // Type and answer are the parts that do not depend on the language, so only they are
        // compared.
        EXPECT_EQ(a["type"], b["type"]) << "stage " << i;
        EXPECT_EQ(a["answer"], b["answer"]) << "stage " << i;
    }
}

}  // namespace
