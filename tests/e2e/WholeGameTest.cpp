// The whole game from launch, in process through the automation driver, on the real scene and
// templates with a three-stage quiz table: a fresh install plays every stage right (answers read
// from the table) to the all-cleared popup and back to a menu that says so; a second install
// spends its hearts on wrong answers until none is left, and then the menu refuses to play with
// the heart counter's shake; a third reviews a cleared stage from the levels popup without
// moving the saved index.
// Buttons are pressed as soon as a player could press them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/CSVReader.h"
#include "content/Quiz.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/LayoutRect.h"
#include "screens/LevelsPopupController.h"
#include "screens/MainCanvasController.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kTableStages = 3;
const std::string kQuizCard = "/Game Canvas/Game Panel/Quiz Card";
const std::string kPlayButton = "/Main Canvas/Buttons/Play";
const std::string kConfirm = "/Game Canvas/Game Panel/Confirm Popup/Box/Confirm";
const std::string kAllClearConfirm = "/Game Canvas/Confirm Popup/Box/Confirm";

class WholeGameTest : public GameHarness {
protected:
    Options GameOptions() override { return TestOptions(11, assets.root.string()); }

    void Step(int frames) { ASSERT_TRUE(Run({{"cmd", "step"}, {"frames", frames}})["ok"]); }
    json Get(const std::string& path) { return Run({{"cmd", "get"}, {"path", path}}); }
    /// A saved value; an absent key reads as its default, as the game reads it.
    int Pref(const std::string& key, int absent) { return Run({{"cmd", "prefs"}})["prefs"].value(key, absent); }
    int Hearts() { return Pref("CURRENT_HEART_AMOUNT", 3); }
    int StageIndex() { return Pref("CURRENT_STAGE_INDEX", 0); }
    /// Frames stepped until `done` holds, at most `limit` (limit + 1 when it never does).
    int StepUntil(const std::function<bool()>& done, int limit = 1800) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step(1);
            if (done()) return frame;
        }
        return limit + 1;
    }
    static std::string AnswerButton(const Quiz& quiz, bool right) {
        if (quiz.type == 1)
            return kQuizCard + "/Quiz Panel/Quiz Area/OX Buttons/" + ((quiz.answer == 1) == right ? "O" : "X");
        const int choice = right ? quiz.answer : quiz.answer % 4 + 1;
        return kQuizCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(choice);
    }
    Quiz QuizOfStage(int stage) {
        std::shared_ptr<CSVReader> reader = CSVReader::Instance();
        EXPECT_NE(reader, nullptr);
        EXPECT_EQ(reader->TotalStage(), kTableStages);
        return reader->Read(stage)->front();
    }
    MainCanvasController& Menu() {
        return *session->GetWorld().Find("/Main Canvas")->GetComponent<MainCanvasController>();
    }
    /// Whether the object's on-screen position moved away from `rest` (a shake under way).
    bool MovedFrom(const std::string& path, const json& rest) { return Get(path)["rect"] != rest; }

    TableAssets assets{"qd_whole_game", SmallQuizTable(kTableStages)};
};

TEST_F(WholeGameTest, AFreshInstallClearsEveryStageAndComesBackToTheAllClearedMenu) {
    Step(1);
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Game Canvas"));
    EXPECT_NEAR(1 + ClickWhenReady(kPlayButton), 181, 1) << "the menu is usable 3.0 s after launch";
    Step(1);
    EXPECT_EQ(Hearts(), 3) << "the heart goes with the counter's roll, 0.7 s in";
    EXPECT_NEAR(StepUntil([&] { return Shown("/Game Canvas"); }), 138, 2) << "1.9 s spend, 0.4 s dim";
    EXPECT_FALSE(Shown("/Main Canvas"));
    EXPECT_EQ(Hearts(), 2);

    for (int stage = 0; stage < kTableStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        EXPECT_EQ(Get("/Game Canvas/Game Panel/Level Box/Number")["text"], std::to_string(stage + 1));
        ClickWhenReady(AnswerButton(QuizOfStage(stage), true));
        ClickWhenReady(kQuizCard + "/Next Panel/Correct Area/Next");
        StepUntil([&] { return StageIndex() == stage + 1; });
        EXPECT_EQ(StageIndex(), stage + 1);
        if (stage + 1 < kTableStages) StepUntil([&] { return Shown("/Game Canvas/Game Panel/Level Box"); });
    }
    ClickWhenReady(kAllClearConfirm);
    EXPECT_LT(StepUntil([&] { return Shown("/Main Canvas"); }), 60);
    EXPECT_FALSE(Shown("/Game Canvas"));
    StepUntil([&] { return Menu().state == MainCanvasController::State::IDLE; });
    EXPECT_TRUE(Shown("/Main Canvas/Buttons/All Clear"));
    EXPECT_FALSE(Shown(kPlayButton));
    EXPECT_FALSE(Shown("/Main Canvas/Buttons/Play/Ring"));
    EXPECT_EQ(Get("/Main Canvas/Level")["text"], "4");
    EXPECT_EQ(Hearts(), 2) << "right answers cost nothing";
    EXPECT_EQ(StageIndex(), kTableStages);
}

TEST_F(WholeGameTest, WrongAnswersSpendEveryHeartThenPlayIsRefusedWithAShake) {
    const Quiz quiz = QuizOfStage(0);
    ClickWhenReady(kPlayButton);
    const std::string face = kQuizCard + "/Next Panel/Incorrect Area";
    for (int heartsLeft = 2; heartsLeft > 0; --heartsLeft) {
        SCOPED_TRACE(heartsLeft);
        ClickWhenReady(AnswerButton(quiz, false));
        ClickWhenReady(face + "/Continue");
        StepUntil([&] { return Hearts() == heartsLeft - 1; });
        EXPECT_EQ(Hearts(), heartsLeft - 1);
    }
    // The last heart is gone: the result side offers no plain continue any more.
    ClickWhenReady(AnswerButton(quiz, false));
    StepUntil([&] { return Shown(face + "/Finish"); });
    EXPECT_FALSE(Shown(face + "/Continue"));
    EXPECT_TRUE(Shown(face + "/Continue After Ads"));

    ClickWhenReady(face + "/Finish");
    ClickWhenReady(kConfirm);
    EXPECT_LT(StepUntil([&] { return Shown("/Main Canvas"); }), 120);
    ClickWhenReady(kPlayButton);
    EXPECT_TRUE(Shown("/Main Canvas/Buttons/Shop/Ring")) << "the shop pulses when no heart is left";
    const json menuRest = Get("/Main Canvas/Heart Counter")["rect"];
    EXPECT_LT(StepUntil([&] { return MovedFrom("/Main Canvas/Heart Counter", menuRest); }, 10), 10);
    EXPECT_NEAR(ClickWhenReady(kPlayButton), 60, 2) << "usable again after the 1 s shake";
    Step(180);
    EXPECT_FALSE(Shown("/Game Canvas")) << "a refused play never leaves the menu";
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(StageIndex(), 0);
}

TEST_F(WholeGameTest, AClearedStageIsReviewedFromTheLevelsPopupAndTheSavedIndexStays) {
    ASSERT_TRUE(Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 2}})["ok"]);
    ClickWhenReady("/Main Canvas/Buttons/Levels");
    EXPECT_FALSE(Run({{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Settings"}})["ok"]) << "covered by the popup";
    Step(25);
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "escape"}})["handled"], true);
    Step(25);
    EXPECT_FALSE(Shown("/Main Canvas/Levels Popup"));
    EXPECT_FALSE(Shown("/Main Canvas/Dark Panel"));
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "escape"}})["handled"], false) << "nothing to close on the bare menu";

    ClickWhenReady("/Main Canvas/Buttons/Levels");
    Step(25);
    // The buttons share one name; tap stage 2's cleared button where it is drawn.
    GameObject& clear = Menu().levelsPopupController->levelButtons[1]->Owner();
    ASSERT_TRUE(clear.Find("Clear")->ActiveSelf());
    ASSERT_FALSE(Menu().levelsPopupController->levelButtons[2]->Owner().Find("Clear")->ActiveSelf());
    Rect r = LayoutRect::CanvasBounds(*clear.Find("Clear"));
    json tapped = Run({{"cmd", "tap"}, {"x", r.x + r.w / 2}, {"y", r.y + r.h / 2}});
    ASSERT_TRUE(tapped["ok"]) << tapped.dump();
    EXPECT_NEAR(StepUntil([&] { return Shown("/Game Canvas"); }), 24, 1) << "dim at once, stage 0.4 s later";
    EXPECT_EQ(Get("/Game Canvas/Game Panel/Level Box/Number")["text"], "2");
    EXPECT_EQ(Hearts(), 3) << "a review costs no heart";

    // Back on the stage screen asks the quit question of the front card.
    EXPECT_LT(StepUntil([&] { return Run({{"cmd", "key"}, {"key", "back"}})["handled"] == true; }), 600);
    ClickWhenReady(kConfirm);
    EXPECT_LT(StepUntil([&] { return Shown("/Main Canvas"); }), 120);
    EXPECT_EQ(StageIndex(), 2);
    StepUntil([&] { return Menu().state == MainCanvasController::State::IDLE; });
    EXPECT_EQ(Get("/Main Canvas/Level")["text"], "3");
    EXPECT_TRUE(Shown(kPlayButton));
}

}  // namespace
}  // namespace qd
