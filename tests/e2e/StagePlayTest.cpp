// A played stage on the real scene and templates, in process, clicked through the automation
// driver as a player would: from StartGameCanvas to the next stage's level banner, with the
// stage's timings to a frame (1/60 s). After the canvas manager's start step has shown the menu,
// the test swaps the screens itself, as the canvas manager does when the menu has left.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/Image.h"
#include "stage/GameCanvasController.h"
#include "stage/QuizCardController.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

using nlohmann::json;

// Follows a quiz stage by pressing buttons and keys at counted frames, 60 to the second, and
// checking which objects exist or show. SetUp swaps the menu for the game canvas and leaves
// `stage` and `controller` ready; each test then calls StartGameCanvas itself, after any hearts it
// needs are set. The first test measures the timings with FramesUntil, and the other two rely on
// them as fixed waits, such as 163 + 13 frames until the first card can be answered. A changed
// duration in the stage therefore has to be carried into those sums too.
const std::string kStageCard = "/Game Canvas/Game Panel/Quiz Card";

class StagePlayTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (HasFatalFailure()) return;
        World& world = session->GetWorld();
        Frames(1);
        world.Find("/Main Canvas")->SetActive(false);
        stage = world.Find("/Game Canvas");
        stage->SetActive(true);
        controller = stage->GetComponent<GameCanvasController>();
        ASSERT_NE(controller, nullptr);
        // Gives the newly activated canvas a frame of its own before a test starts a stage on it.
        Frames(1);
    }
    // Steps before it asks, so the result is at least 1 even if `done` already held. When the
    // limit runs out it returns limit + 1, by default 1201, which lies far outside the ranges the
    // tests accept, so a timeout fails there without a check of its own.
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (done()) return frame;
        }
        return limit + 1;
    }
    json Click(const std::string& path) { return Run({{"cmd", "click"}, {"path", path}}); }
    // True for a hidden object as well; Shown also wants it and its parents active. Use this one
    // to check that something was really destroyed.
    bool Exists(const std::string& path) { return session->GetWorld().Find(path) != nullptr; }
    bool Shown(const std::string& path) {
        GameObject* object = session->GetWorld().Find(path);
        return object && object->ActiveInHierarchy();
    }
    /// The button of the right answer of `quiz` on the front card.
    static std::string AnswerButton(const Quiz& quiz) {
        // For type 1, answer 1 is the O button and anything else X. Other types number their
        // choices from 1, so answer 3 gives "Choice 3".
        if (quiz.type == 1) return kStageCard + "/Quiz Panel/Quiz Area/OX Buttons/" + (quiz.answer == 1 ? "O" : "X");
        return kStageCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(quiz.answer);
    }

    GameObject* stage = nullptr;
    GameCanvasController* controller = nullptr;
};

TEST_F(StagePlayTest, AStagePlaysFromItsBannerToTheNextStagesBanner) {
    const int saved = Informations::StageIndex();
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    ASSERT_NE(reader, nullptr);
    // A stage must follow the saved one, or there would be no next banner to wait for: with saved
    // 0 the table needs at least 2 stages.
    ASSERT_GT(reader->TotalStage(), saved + 1);
    std::optional<std::vector<Quiz>> quizzes = reader->Read(saved);
    // With a single quiz, one right answer clears the whole stage.
    ASSERT_TRUE(quizzes && quizzes->size() == 1);
    const Quiz quiz = quizzes->front();

    controller->StartGameCanvas(saved);
    EXPECT_TRUE(Shown("/Game Canvas/Game Panel/Level Box"));
    // 2.7 s is 162 frames, and the card is seen on the one after.
    EXPECT_NEAR(FramesUntil([&] { return Exists(kStageCard); }), 163, 1) << "the level banner runs 2.7 s";
    EXPECT_FALSE(Exists("/Game Canvas/Game Panel/Level Box"));
    EXPECT_FALSE(Click(AnswerButton(quiz))["ok"]) << "not before the card is in front";
    // 0.2 s is 12 frames; the thirteenth makes sure the growing has ended.
    Frames(13);
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", kStageCard}})["alpha"], 1.0) << "grown in after 0.2 s";

    json pressed = Click(AnswerButton(quiz));
    ASSERT_TRUE(pressed["ok"]) << pressed.dump();
    EXPECT_TRUE(Shown(kStageCard + "/Quiz Panel/Result Area"));
    EXPECT_FALSE(Click(AnswerButton(quiz))["ok"]) << "one answer only";
    Frames(13);
    Image* panel = stage->Find("Game Panel")->GetComponent<Image>();
    EXPECT_NEAR(panel->color.b, GameCanvasController::kCorrectColor.b, 0.002f);

    const std::string next = kStageCard + "/Next Panel/Correct Area/Next";
    // The 13 frames stepped since the answer count too: 3.2 s is 192 frames, seen on the 193rd.
    EXPECT_NEAR(13 + FramesUntil([&] { return Shown(next); }), 193, 1) << "turned to the result at 3.2 s";
    Frames(12);
    json nextPressed = Click(next);
    ASSERT_TRUE(nextPressed["ok"]) << nextPressed.dump();

    // Cleared after the press on Next, so whatever that press played is dropped and front() below
    // is the first clip that follows.
    AudioDevice::ClearHistory();
    EXPECT_NEAR(FramesUntil([&] { return !Exists(kStageCard); }), 25, 1) << "the card falls for 0.4 s";
    EXPECT_EQ(Informations::StageIndex(), saved + 1);
    EXPECT_TRUE(Shown("/Game Canvas/Game Panel/Stage Clear"));
    ASSERT_FALSE(AudioDevice::History().empty());
    EXPECT_EQ(AudioDevice::History().front().clip, "sounds/correct") << "the clear sound";

    // 2.55 s + 0.5 s = 3.05 s, which is 183 frames, counted from the frame in which the card went.
    EXPECT_NEAR(FramesUntil([&] { return Exists("/Game Canvas/Game Panel/Level Box"); }), 183, 1)
        << "2.55 s of stage clear, then 0.5 s";
    EXPECT_FALSE(Exists("/Game Canvas/Game Panel/Stage Clear"));
    json banner = Run({{"cmd", "get"}, {"path", "/Game Canvas/Game Panel/Level Box/Number"}});
    // The index counts from 0 and the banner from 1: with saved 0 the index is now 1 and the
    // banner reads "2".
    EXPECT_EQ(banner["text"], std::to_string(saved + 2));
    EXPECT_EQ(Informations::StageIndex(), saved + 1) << "advanced exactly once";
    // The one child is the new banner, so the old card, the first banner and the clear panel have
    // all left the game panel.
    EXPECT_EQ(stage->Find("Game Panel")->ChildCount(), 1u);
}

TEST_F(StagePlayTest, AWrongAnswerRetriedForAHeartThenQuitReturnsNothingLeftBehind) {
    const int saved = Informations::StageIndex();
    // Held by value, so the quiz doesn't depend on the list that Read returned.
    const Quiz quiz = CSVReader::Instance()->Read(saved)->front();
    // Exactly one heart: it pays for the first Continue, and the second failure then meets a
    // player with none.
    Informations::SetHeartAmount(1);
    controller->StartGameCanvas(saved);
    Frames(163 + 13);
    // The opposite of AnswerButton: the other of O and X, or choice 1 unless that is the right
    // one, then choice 2.
    std::string wrong =
        quiz.type == 1
            ? kStageCard + "/Quiz Panel/Quiz Area/OX Buttons/" + (quiz.answer == 1 ? "X" : "O")
            : kStageCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(quiz.answer == 1 ? 2 : 1);
    ASSERT_TRUE(Click(wrong)["ok"]);
    // 206 frames: 193 until the result side shows, as measured in the first test, and 13 more
    // before its buttons are pressed.
    Frames(3 * 60 + 26);
    const std::string face = kStageCard + "/Next Panel/Incorrect Area";
    ASSERT_TRUE(Shown(face));
    ASSERT_TRUE(Click(face + "/Continue")["ok"]);
    Frames(2 * 60 + 30);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    ASSERT_TRUE(Shown(kStageCard + "/Quiz Panel/Quiz Area")) << "asked again";

    // 1410 frames: 20 s for the countdown and 3.5 s for the turn to the result side, which takes
    // 3.2 s after an answer.
    Frames(20 * 60 + 3 * 60 + 30);  // the countdown runs out this time
    ASSERT_TRUE(Shown(face));
    // No heart is left, so going on is offered for an advert.
    EXPECT_TRUE(Shown(face + "/Continue After Ads"));
    ASSERT_TRUE(Click(face + "/Finish")["ok"]);
    Frames(13);
    ASSERT_TRUE(Click("/Game Canvas/Game Panel/Confirm Popup/Box/Confirm")["ok"]);
    // 19 frames for the popup to close, the same wait as after a cancel in the next test, then 26
    // for the card.
    Frames(19 + 26);
    EXPECT_EQ(stage->Find("Game Panel")->ChildCount(), 0u) << "card and popup gone";
    EXPECT_EQ(Informations::StageIndex(), saved);
}

TEST_F(StagePlayTest, BackDuringAQuestionAsksToQuitWithTheCountdownHeldAndKeysAnswerTheQuestion) {
    const Quiz quiz = CSVReader::Instance()->Read(Informations::StageIndex())->front();
    // Key "2" when answer 1 is right, otherwise "1", so it is wrong for either type of quiz.
    const char* wrongKey = quiz.answer == 1 ? "2" : "1";
    controller->StartGameCanvas(Informations::StageIndex());
    Frames(163 + 13 + 5 * 60);  // five seconds into the countdown
    const std::string seconds = kStageCard + "/Quiz Panel/Quiz Area/Timer/Seconds";
    const std::string popup = "/Game Canvas/Game Panel/Confirm Popup";
    auto key = [&](const char* name) { return Run({{"cmd", "key"}, {"key", name}})["handled"]; };
    const json before = Run({{"cmd", "get"}, {"path", seconds}})["text"];

    EXPECT_EQ(key("escape"), true);
    Frames(13);
    ASSERT_TRUE(Shown(popup));
    // Ten seconds on a running countdown would change the text, so an equal text shows that it
    // stood still.
    Frames(10 * 60);
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", seconds}})["text"], before) << "held while asked";
    EXPECT_FALSE(Shown(kStageCard + "/Next Panel")) << "no time-out behind the question";

    EXPECT_EQ(key("escape"), true) << "back cancels the question";
    Frames(19);
    EXPECT_FALSE(Exists(popup));
    // One second of play after the popup has gone takes exactly one off the number: a "15" read
    // before would now be "14".
    Frames(60);
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", seconds}})["text"],
              std::to_string(std::stoi(before.get<std::string>()) - 1))
        << "the time the player had, counting again";
    EXPECT_EQ(key(wrongKey), true) << "the answer buttons are back";
    EXPECT_TRUE(Shown(kStageCard + "/Quiz Panel/Result Area"));
    EXPECT_EQ(key("escape"), false) << "nothing to quit over once answered, before the result side";

    // From the wrong answer's result side the finish button asks, and Enter confirms.
    Frames(4 * 60);
    EXPECT_EQ(key("escape"), true);
    Frames(13);
    ASSERT_TRUE(Shown(popup));
    EXPECT_EQ(key("enter"), true);
    Frames(19 + 26);
    EXPECT_EQ(stage->Find("Game Panel")->ChildCount(), 0u) << "quit: card and popup gone";
}

}  // namespace
}  // namespace qd
