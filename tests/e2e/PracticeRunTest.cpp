// The practice run through the automation driver on the real scene with a four-stage table: from
// the menu through every quiz of the run to the score and back, answering as a player would; and a
// soak of random practice play (answers, taps, keys, leaving mid-run) with the live-object count
// at the menu the same after every run.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "support/TableAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "slide/QuizBox.h"
#include "slide/SlideGameCanvasController.h"

namespace qd {
namespace {

using nlohmann::json;

const std::string kTable =
    "question,description,type,answer,e01,e02,e03,e04\n"
    "The sun is a star.,It is the star at the centre of our solar system.,1,1\n"
    "Which is a prime number?,Seven has no divisors but one and itself.,2,3,Four,Six,Seven,Nine\n"
    "Ice sinks in water.,Ice is less dense than water and floats.,1,2\n"
    "Which is a mammal?,Whales breathe air and feed their young milk.,2,1,Whale,Shark,Trout,Octopus";

class PracticeRunTest : public testing::Test {
protected:
    void SetUp() override {
        Options options;
        options.assets = assets.root.string();
        options.prefs = ":memory:";
        options.seed = 9;
        std::string error;
        session = GameSession::Start(options, QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        driver = std::make_unique<Driver>(*session, Driver::Echo::QUIET);
    }
    void TearDown() override {
        driver.reset();
        session.reset();
    }
    json Run(const json& command) { return driver->Execute(command); }
    void Step(int frames) { ASSERT_TRUE(Run({{"cmd", "step"}, {"frames", frames}})["ok"]); }
    bool Shown(const std::string& path) {
        json answer = Run({{"cmd", "get"}, {"path", path}});
        return answer["ok"] == true && answer["activeInHierarchy"] == true;
    }
    int ClickWhenReady(const std::string& path, int limit = 1800) {
        for (int frame = 0; frame <= limit; ++frame) {
            if (Run({{"cmd", "click"}, {"path", path}})["ok"] == true) return frame;
            Step(1);
        }
        ADD_FAILURE() << "never clickable: " << path << ": " << Run({{"cmd", "click"}, {"path", path}}).dump();
        return limit + 1;
    }
    SlideGameCanvasController& Practice() {
        return *session->GetWorld().Find("/Slide Canvas")->GetComponent<SlideGameCanvasController>();
    }
    /// Steps until a quiz has arrived in the centre; false when none does.
    bool WaitForQuiz(int limit = 1800) {
        for (int frame = 0; frame <= limit; ++frame) {
            QuizBox* box = Practice().currentQuizBox.Get();
            if (box && box->quizBoxType == QuizBox::QuizBoxType::QUIZ && Shown(box->Owner().Path() + "/Content")) {
                return true;
            }
            Step(1);
        }
        return false;
    }
    /// The path of the centre box's button for its right (or a wrong) answer, once it has come in.
    std::string AnswerButton(bool right) {
        EXPECT_TRUE(WaitForQuiz());
        if (!Practice().currentQuizBox) return "<no box>";
        QuizBox& box = *Practice().currentQuizBox;
        const Quiz& quiz = box.quiz;
        const std::string face = box.Owner().Path() + "/Content/Quiz Face/";
        if (quiz.type == 1) return face + "OX Buttons/" + ((quiz.answer == 1) == right ? "O" : "X");
        return face + "Choice Buttons/Choice " + std::to_string(right ? quiz.answer : quiz.answer % 4 + 1);
    }
    json Prefs() { return Run({{"cmd", "prefs"}})["prefs"]; }

    TableAssets assets{"qd_practice_run", kTable};
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Driver> driver;
};

TEST_F(PracticeRunTest, FromTheMenuThroughEveryQuizToTheScoreAndBack) {
    ASSERT_EQ(Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 3}})["ok"], true);
    Step(1);  // the menu writes its defaults at its start
    const json before = Prefs();
    ClickWhenReady("/Main Canvas/Buttons/Practice");
    std::set<std::string> asked;
    const bool answers[] = {true, false, true};
    for (bool right : answers) {
        ClickWhenReady(AnswerButton(right));
        asked.insert(Practice().currentQuizBox->quiz.question.value_or(""));
    }
    EXPECT_EQ(asked.size(), 3u) << "three cleared stages, each asked once";
    EXPECT_EQ(asked.count("Which is a mammal?"), 0u) << "the stage still to play is not practised";

    for (int frame = 0; frame < 900; ++frame) {
        QuizBox* box = Practice().currentQuizBox.Get();
        if (box && box->quizBoxType == QuizBox::QuizBoxType::CLEAR) break;
        Step(1);
    }
    ASSERT_TRUE(Practice().currentQuizBox);
    const std::string score = Practice().currentQuizBox->Owner().Path() + "/Content/Score Face";
    ClickWhenReady(score + "/Menu");
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", score + "/Score"}})["ok"], false) << "the run's boxes went with it";
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Slide Canvas"));
    ClickWhenReady("/Main Canvas/Buttons/Levels");  // the menu is usable again
    EXPECT_EQ(Prefs(), before) << "practice changes nothing that is saved";
}

TEST_F(PracticeRunTest, TheScoreCountsTheRightAnswers) {
    ASSERT_EQ(Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 2}})["ok"], true);
    ClickWhenReady("/Main Canvas/Buttons/Practice");
    ClickWhenReady(AnswerButton(true));
    ClickWhenReady(AnswerButton(false));
    std::string score;
    for (int frame = 0; frame < 900 && score.empty(); ++frame) {
        Step(1);
        QuizBox* box = Practice().currentQuizBox.Get();
        if (box && box->quizBoxType == QuizBox::QuizBoxType::CLEAR && Shown(box->Owner().Path() + "/Content")) {
            score = Run({{"cmd", "get"}, {"path", box->Owner().Path() + "/Content/Score Face/Score"}})["text"];
        }
    }
    EXPECT_EQ(score, "1 / 2");
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "escape"}})["handled"], true);
    EXPECT_TRUE(Shown("/Main Canvas"));
}

TEST_F(PracticeRunTest, RandomPracticePlayKeepsTheLiveObjectCountSteadyBetweenRuns) {
    ASSERT_EQ(Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 4}})["ok"], true);
    std::mt19937 rng(4242);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::set<std::size_t> countsAtMenu;
    int runsToTheScore = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        ClickWhenReady("/Main Canvas/Buttons/Practice");
        Step(30);  // past the menu's dim
        ASSERT_TRUE(Shown("/Slide Canvas"));
        const int actions = uniform(3, 40);
        for (int action = 0; action < actions && Shown("/Slide Canvas"); ++action) {
            switch (uniform(0, 5)) {
                case 0:
                case 1:
                    Run({{"cmd", "key"}, {"key", std::to_string(uniform(1, 4))}});
                    break;
                case 2:
                    Run({{"cmd", "tap"}, {"x", uniform(0, 1080)}, {"y", uniform(0, 1920)}});
                    break;
                case 3:
                    Run({{"cmd", "key"}, {"key", "enter"}});
                    break;
                case 4:
                    if (uniform(0, 9) == 0) Run({{"cmd", "key"}, {"key", "escape"}});
                    break;
                default:
                    break;
            }
            Step(uniform(1, 600));
            ASSERT_NE(Shown("/Main Canvas"), Shown("/Slide Canvas"));
            QuizBox* box = Practice().currentQuizBox.Get();
            if (box && box->quizBoxType == QuizBox::QuizBoxType::CLEAR) {
                ++runsToTheScore;
                break;
            }
        }
        if (Shown("/Slide Canvas")) ClickWhenReady("/Slide Canvas/Top Bar/Exit");
        Step(90);  // the menu's return
        ASSERT_TRUE(Shown("/Main Canvas"));
        countsAtMenu.insert(Object::LiveCount());
    }
    EXPECT_EQ(countsAtMenu.size(), 1u) << "every run leaves the same number of live objects behind";
    EXPECT_GT(runsToTheScore, 0) << "some runs should play to the end";
    const json prefs = Prefs();
    EXPECT_EQ(prefs.value("CURRENT_STAGE_INDEX", 0), 4);
    EXPECT_FALSE(prefs.contains("CURRENT_HEART_AMOUNT"));
}

}  // namespace
}  // namespace qd
