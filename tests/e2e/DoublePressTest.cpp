// Presses that arrive together, as a double tap or a stalled frame delivers them: several press
// and release pairs queued before one frame's input phase. The first press of a group decides;
// the rest find the group inert in the same event, so no heart is spent twice and no screen is
// opened twice. On the real scene and the real table, in process.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/CSVReader.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/LayoutRect.h"
#include "screens/CanvasManager.h"
#include "screens/MainCanvasController.h"
#include "stage/GameCanvasController.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

// Every test first puts hearts, coins or stage progress where it wants them, brings the real
// screens to the control it needs, and then has PressTogether queue its presses ahead of a single
// frame. Waiting for screens goes through FramesUntil with Shown as the condition. What counts is
// the state afterwards: the stored amounts, the number of cards dealt, the menu's state and the
// sounds played.
const std::string kCard = "/Game Canvas/Game Panel/Quiz Card";

class DoublePressTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the steps below would run on a session that may not exist.
        if (HasFatalFailure()) return;
        Frames(182);  // the entrance, and the frame step that wakes the buttons
        ASSERT_EQ(Menu().state, MainCanvasController::State::IDLE);
    }
    MainCanvasController& Menu() {
        return *session->GetWorld().Find("/Main Canvas")->GetComponent<MainCanvasController>();
    }
    /// `times` presses and releases at the centre of `path`, all handled in the next frame.
    void PressTogether(const std::string& path, int times) {
        // The centre is worked out once, before anything is queued, so every pair lands on the
        // same point whatever the first press changes.
        GameObject* object = session->GetWorld().Find(path);
        ASSERT_NE(object, nullptr) << path;
        const Vec2 centre = LayoutRect::CanvasBounds(*object).Center();
        for (int i = 0; i < times; ++i) {
            session->Input().Queue({InputEvent::Kind::POINTER_DOWN, centre, 0, {}});
            session->Input().Queue({InputEvent::Kind::POINTER_UP, centre, 0, {}});
        }
        Frames(1);
    }
    // A missing object counts as not shown, so a wait can poll for a card that has not been dealt
    // yet.
    bool Shown(const std::string& path) {
        GameObject* object = session->GetWorld().Find(path);
        return object && object->ActiveInHierarchy();
    }
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        return TickUntil(session->GetWorld(), done, limit);
    }
};

TEST_F(DoublePressTest, FivePlayPressesInOneFrameSpendOneHeartAndOpenTheStageOnce) {
    Informations::SetHeartAmount(3);
    PressTogether("/Main Canvas/Buttons/Play", 5);
    ASSERT_LE(FramesUntil([&] { return Shown("/Game Canvas"); }), 1200);
    // A second opening started by a later press would need time to show, so the counts are read
    // only after these extra frames.
    Frames(600);
    EXPECT_EQ(Informations::HeartAmount(), 2);
    EXPECT_EQ(session->GetWorld().Find("/Game Canvas/Game Panel")->ChildCount(), 1u) << "one card, one stage";
}

TEST_F(DoublePressTest, FiveContinuePressesWithOneHeartLeftSpendItOnceAndNeverGoBelowZero) {
    Informations::SetHeartAmount(1);
    const int stage = Informations::StageIndex();
    const Quiz quiz = CSVReader::Instance()->Read(stage)->front();
    session->GetWorld().Find("/Canvas Manager")->GetComponent<CanvasManager>()->ShowGame(stage);
    ASSERT_LE(FramesUntil([&] { return Shown(kCard + "/Quiz Panel/Quiz Area"); }), 1200);
    Frames(20);
    // Type 1 is answered with O or X, so the other button is the wrong one. Otherwise answer % 4 +
    // 1 picks a different choice from 1 to 4: answer 1 presses Choice 2 and answer 4 wraps round
    // to Choice 1.
    const std::string wrong =
        quiz.type == 1 ? kCard + "/Quiz Panel/Quiz Area/OX Buttons/" + (quiz.answer == 1 ? "X" : "O")
                       : kCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(quiz.answer % 4 + 1);
    PressTogether(wrong, 3);
    const std::string retry = kCard + "/Next Panel/Incorrect Area/Continue";
    ASSERT_LE(FramesUntil([&] { return Shown(retry); }), 600);
    Frames(20);
    PressTogether(retry, 5);
    Frames(300);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    EXPECT_TRUE(Shown(kCard + "/Quiz Panel/Quiz Area")) << "turned back to the quiz once";
}

TEST_F(DoublePressTest, ThreeBuyPressesInOneFrameBuyOnce) {
    Prefs::SetInt(PrefKeys::QUIZ_CASH, 100);
    Informations::SetHeartAmount(0);
    Menu().OnClickShopButton();
    Frames(60);
    PressTogether("/Main Canvas/Shop Popup/Scroll/Content/Offer 3/Buy", 3);
    Frames(2);
    // One purchase takes 30 coins and gives 3 hearts: 100 becomes 70 here, where three purchases
    // would leave 10, and the later single press brings 70 down to 40.
    EXPECT_EQ(Informations::Coins(), 70);
    EXPECT_EQ(Informations::HeartAmount(), 3);
    PressTogether("/Main Canvas/Shop Popup/Scroll/Content/Offer 3/Buy", 1);
    EXPECT_EQ(Informations::Coins(), 40) << "the next frame's press buys again";
}

TEST_F(DoublePressTest, TwoClearedStagePressesInOneFrameOpenOneReview) {
    Informations::SetStageIndex(3);
    Menu().OnClickLevelsButton();
    Frames(30);
    const std::string first = "/Main Canvas/Levels Popup/Scroll/Content/Level Button/Clear";
    // Sounds made while opening the popup are dropped, so the click found below must have been
    // played after this point.
    AudioDevice::ClearHistory();
    PressTogether(first, 2);
    EXPECT_EQ(Menu().state, MainCanvasController::State::BUSY);
    const auto& played = AudioDevice::History();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const PlayedSound& s) {
        return s.clip == "sounds/click";
    })) << "a stage button clicks on its popup's player";
    ASSERT_LE(FramesUntil([&] { return Shown("/Game Canvas"); }), 600);
    Frames(400);
    int cards = 0;
    session->GetWorld().Find("/Game Canvas/Game Panel")->ForEachChild([&](GameObject& child) {
        cards += child.Name() == "Description Card" ? 1 : 0;
    });
    EXPECT_LE(cards, 2) << "one review: a front card and the one behind it";
}

}  // namespace
}  // namespace qd
