// The practice run through the automation driver on the real scene with a four-stage table: from
// the menu through every quiz of the run to the score and back, answering as a player would; and a
// soak of random practice play (answers, taps, keys, leaving mid-run) with the live-object count
// at the menu the same after every run.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "slide/QuizBox.h"
#include "slide/SlideGameCanvasController.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

using nlohmann::json;

// Plays practice runs by clicking real buttons through driver commands, while looking straight
// into the world for the quiz box in the centre. A test first saves CURRENT_STAGE_INDEX, which
// decides how many cleared stages there are to practise, and then opens practice from the menu.
// AnswerButton waits for the next quiz and turns its stored answer into a button path, which
// ClickWhenReady presses. The checks cover the questions asked, the score, the saved prefs and the
// number of live objects once the menu is back.
class PracticeRunTest : public GameHarness {
protected:
    // Reads the assets member, so it may be called only once the fixture is fully constructed.
    Options GameOptions() override { return TestOptions(9, assets.root.string()); }
    SlideGameCanvasController& Practice() {
        return *session->GetWorld().Find("/Slide Canvas")->GetComponent<SlideGameCanvasController>();
    }
    /// Ticks until a quiz has arrived in the centre; false when none does.
    bool WaitForQuiz(int limit = 1800) {
        // The box may be missing, or be the score box, which has type CLEAR. Its content can also
        // still be hidden, so all three are checked.
        auto arrived = [&] {
            QuizBox* box = Practice().currentQuizBox.Get();
            return box && box->quizBoxType == QuizBox::QuizBoxType::QUIZ && Shown(box->Owner().Path() + "/Content");
        };
        // Asks once before ticking, so a quiz already in place costs no frames. A result above
        // limit means that the condition was never met.
        return arrived() || TickUntil(session->GetWorld(), arrived, limit) <= limit;
    }
    /// The path of the centre box's button for its right (or a wrong) answer, once it has come in.
    std::string AnswerButton(bool right) {
        // A failure here is recorded but does not stop the helper, hence the null check on the
        // next line.
        EXPECT_TRUE(WaitForQuiz());
        if (!Practice().currentQuizBox) return "<no box>";
        QuizBox& box = *Practice().currentQuizBox;
        const Quiz& quiz = box.quiz;
        const std::string face = box.Owner().Path() + "/Content/Quiz Face/";
        // For type 1 the answer 1 means O and anything else X. Comparing with right flips the
        // choice: answer 1 with right false gives X.
        if (quiz.type == 1) return face + "OX Buttons/" + ((quiz.answer == 1) == right ? "O" : "X");
        // Choices count from 1. The wrong one is the next in the circle, 3 giving 4 and 4 giving
        // 1, so it can never equal the answer.
        return face + "Choice Buttons/Choice " + std::to_string(right ? quiz.answer : quiz.answer % 4 + 1);
    }
    json Prefs() { return Run({{"cmd", "prefs"}})["prefs"]; }

    TableAssets assets{"qd_practice_run", SmallQuizTable()};
};

TEST_F(PracticeRunTest, FromTheMenuThroughEveryQuizToTheScoreAndBack) {
    // Index 3 means that stages 0 to 2 are cleared and the fourth is still to be played.
    ASSERT_EQ(Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 3}})["ok"], true);
    Frames(1);  // the menu writes its defaults at its start
    const json before = Prefs();
    ClickWhenReady("/Main Canvas/Buttons/Practice");
    std::set<std::string> asked;
    // The wrong answer in the middle shows that a run goes on after a mistake.
    const bool answers[] = {true, false, true};
    for (bool right : answers) {
        ClickWhenReady(AnswerButton(right));
        // Collected in a set, so a quiz that came up twice would leave fewer than three entries.
        asked.insert(Practice().currentQuizBox->quiz.question.value_or(""));
    }
    EXPECT_EQ(asked.size(), 3u) << "three cleared stages, each asked once";
    EXPECT_EQ(asked.count("Which is a mammal?"), 0u) << "the stage still to play is not practised";

    for (int frame = 0; frame < 900; ++frame) {
        QuizBox* box = Practice().currentQuizBox.Get();
        if (box && box->quizBoxType == QuizBox::QuizBoxType::CLEAR) break;
        Frames(1);
    }
    ASSERT_TRUE(Practice().currentQuizBox);
    // The path is copied now because leaving for the menu destroys the box, and the check after
    // the click still needs it.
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
        Frames(1);
        QuizBox* box = Practice().currentQuizBox.Get();
        // Waits for the content to be shown as well, so the text is read from a score that is on
        // screen. If that never happens, score stays empty and the comparison below fails.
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
    // The fixed seed repeats the same play with a given standard library; the distribution's
    // results may differ between libraries.
    std::mt19937 rng(4242);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::set<std::size_t> countsAtMenu;
    int runsToTheScore = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        ClickWhenReady("/Main Canvas/Buttons/Practice");
        Step(0.5);  // past the menu's dim
        ASSERT_TRUE(Shown("/Slide Canvas"));
        const int actions = uniform(3, 40);
        // A random action may leave practice, so the loop also ends once its screen has gone.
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
                    // Escape comes up in about one action of sixty, so that many runs last long
                    // enough to reach the score.
                    if (uniform(0, 9) == 0) Run({{"cmd", "key"}, {"key", "escape"}});
                    break;
                default:
                    break;
            }
            Frames(uniform(1, 600));
            // Exactly one of the two screens must be showing after each action.
            ASSERT_NE(Shown("/Main Canvas"), Shown("/Slide Canvas"));
            // Fetched anew each time, since the box in the centre changes during a run.
            QuizBox* box = Practice().currentQuizBox.Get();
            if (box && box->quizBoxType == QuizBox::QuizBoxType::CLEAR) {
                ++runsToTheScore;
                break;
            }
        }
        if (Shown("/Slide Canvas")) ClickWhenReady("/Slide Canvas/Top Bar/Exit");
        // The count is taken after the return has settled; objects still on their way out would
        // make it vary.
        Step(1.5);  // the menu's return
        ASSERT_TRUE(Shown("/Main Canvas"));
        // Equal counts fall together in the set, so a single entry at the end means that no run
        // left anything behind.
        countsAtMenu.insert(Object::LiveCount());
    }
    EXPECT_EQ(countsAtMenu.size(), 1u) << "every run leaves the same number of live objects behind";
    EXPECT_GT(runsToTheScore, 0) << "some runs should play to the end";
    const json prefs = Prefs();
    EXPECT_EQ(prefs.value("CURRENT_STAGE_INDEX", 0), 4);
    // The key must be absent altogether: wrong answers in practice cost no hearts, so nothing ever
    // writes it.
    EXPECT_FALSE(prefs.contains("CURRENT_HEART_AMOUNT"));
}

}  // namespace
}  // namespace qd
