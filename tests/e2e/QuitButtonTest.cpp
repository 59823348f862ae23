// The stage screen's quit button on the real scene, table and templates, in process: pressed as a
// finger presses it (a double tap included) or clicked through the driver. It asks the quit
// question wherever back would, holds the countdown over a question, stands in for finish on
// either result side and for exit on a review card, and does nothing where nothing can be quit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/LayoutRect.h"
#include "screens/CanvasManager.h"
#include "support/GameHarness.h"

// A namespace of its own: the test programs compile in unity batches, beside files with the same
// path constants.
namespace qd::quitbuttontest {
namespace {

using nlohmann::json;

const std::string kQuit = "/Game Canvas/Quit";
const std::string kCard = "/Game Canvas/Game Panel/Quiz Card";
const std::string kReviewCard = "/Game Canvas/Game Panel/Description Card";
const std::string kPopup = "/Game Canvas/Game Panel/Confirm Popup";
const std::string kSeconds = kCard + "/Quiz Panel/Quiz Area/Timer/Seconds";

// Public: the table of moments below reaches them from outside.
class QuitButtonTest : public GameHarness {
public:
    using GameHarness::ClickWhenReady;
    using GameHarness::Frames;
    using GameHarness::Shown;

protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (HasFatalFailure()) return;
        Frames(182);  // the menu's entrance
        Informations::SetHeartAmount(3);
    }

public:
    void OpenStage(int stage) {
        session->GetWorld().Find("/Canvas Manager")->GetComponent<CanvasManager>()->ShowGame(stage);
    }
    /// Opens the saved stage and waits until its quiz can be answered.
    void OpenQuestion() {
        OpenStage(Informations::StageIndex());
        ASSERT_LE(FramesUntil([&] { return Shown(kCard + "/Quiz Panel/Quiz Area"); }), 1200);
        Frames(12);
    }
    void Answer(bool right) {
        const Quiz quiz = CSVReader::Instance()->Read(Informations::StageIndex())->front();
        const int chosen = right ? quiz.answer : quiz.type == 1 ? 3 - quiz.answer : quiz.answer % 4 + 1;
        const std::string button =
            quiz.type == 1 ? kCard + "/Quiz Panel/Quiz Area/OX Buttons/" + (chosen == 1 ? "O" : "X")
                           : kCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(chosen);
        ASSERT_EQ(Click(button)["ok"], true) << button;
    }
    json Click(const std::string& path) { return Run({{"cmd", "click"}, {"path", path}}); }
    bool Exists(const std::string& path) { return session->GetWorld().Find(path) != nullptr; }
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        return TickUntil(session->GetWorld(), done, limit);
    }
    /// `times` presses and releases at the button's centre, all handled in the next frame.
    void PressTogether(const std::string& path, int times) {
        const Vec2 centre = LayoutRect::CanvasBounds(*session->GetWorld().Find(path)).Center();
        for (int i = 0; i < times; ++i) {
            session->Input().Queue({InputEvent::Kind::POINTER_DOWN, centre, 0, {}});
            session->Input().Queue({InputEvent::Kind::POINTER_UP, centre, 0, {}});
        }
        Frames(1);
    }
    int Popups() {
        int n = 0;
        session->GetWorld().Find("/Game Canvas/Game Panel")->ForEachChild([&](GameObject& child) {
            n += child.Name() == "Confirm Popup" ? 1 : 0;
        });
        return n;
    }
    std::string Seconds() { return Run({{"cmd", "get"}, {"path", kSeconds}})["text"].get<std::string>(); }
    /// Error lines since the last call, but for the right answer's own.
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        // The answer is kept: a range over a part of a temporary would outlive it.
        const json answer = Run({{"cmd", "log"}});
        for (const json& line : answer["lines"]) {
            if (line["level"] == "error" && line["text"] != "Answer is Correct") errors.push_back(line["text"]);
        }
        return errors;
    }
};

// Over a question: a double tap asks once, with a click, the countdown held and the button gone
// from over the question; the answer to it decides.
class QuitOverAQuestionTest : public QuitButtonTest, public testing::WithParamInterface<bool> {};

TEST_P(QuitOverAQuestionTest, AsksOnceWithTheCountdownHeld) {
    const bool confirm = GetParam();
    const int stage = Informations::StageIndex();
    OpenQuestion();
    Frames(5 * 60);
    const std::string before = Seconds();
    AudioDevice::ClearHistory();
    PressTogether(kQuit, 2);
    const auto& played = AudioDevice::History();
    EXPECT_EQ(
        std::count_if(played.begin(), played.end(), [](const PlayedSound& s) { return s.clip == "sounds/click"; }), 1);
    Frames(13);
    EXPECT_EQ(Popups(), 1) << "one question for a double tap";
    EXPECT_FALSE(Shown(kQuit)) << "not drawn over the question";
    Frames(10 * 60);
    EXPECT_EQ(Seconds(), before) << "held while asked";

    if (confirm) {
        ASSERT_LE(ClickWhenReady(kPopup + "/Box/Confirm"), 60);
        EXPECT_LE(FramesUntil([&] { return Shown("/Main Canvas") && !Shown("/Game Canvas"); }), 600);
        EXPECT_EQ(Informations::StageIndex(), stage);
    } else {
        ASSERT_LE(ClickWhenReady(kPopup + "/Box/Cancel"), 60);
        ASSERT_LE(FramesUntil([&] { return !Exists(kPopup); }), 60);
        Frames(60);
        EXPECT_EQ(Seconds(), std::to_string(std::stoi(before) - 1)) << "the time the player had, counting again";
        EXPECT_LE(ClickWhenReady(kQuit, 30), 30) << "the button is back";
        Frames(13);
        EXPECT_EQ(Popups(), 1);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitOverAQuestionTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Confirmed" : "Cancelled"; });

// Where the card shows its way on: the button asks as that side's finish (or exit) button does,
// whose buttons go inert while it asks and come back on a cancel.
struct ResultSide {
    const char* name;
    enum class Card { RIGHT, WRONG, REVIEW } card;
    bool confirm;
};

void PrintTo(const ResultSide& side, std::ostream* out) { *out << side.name; }

class QuitFromAResultSideTest : public QuitButtonTest, public testing::WithParamInterface<ResultSide> {};

TEST_P(QuitFromAResultSideTest, AsksAsTheCardsOwnWayOutDoes) {
    const ResultSide side = GetParam();
    std::string face;
    if (side.card == ResultSide::Card::REVIEW) {
        Informations::SetStageIndex(1);
        OpenStage(0);
        face = kReviewCard + "/Description Panel/Exit";
    } else {
        OpenQuestion();
        Answer(side.card == ResultSide::Card::RIGHT);
        face = kCard + (side.card == ResultSide::Card::RIGHT ? "/Next Panel/Correct Area/Next"
                                                             : "/Next Panel/Incorrect Area/Finish");
    }
    const int stage = Informations::StageIndex();
    ASSERT_LE(FramesUntil([&] { return Shown(face); }), 1200);
    EXPECT_LE(ClickWhenReady(kQuit, 30), 30);
    Frames(13);
    EXPECT_EQ(Popups(), 1);
    EXPECT_NE(Click(face)["ok"], true) << "the card's buttons are inert while it asks";

    if (side.confirm) {
        ASSERT_LE(ClickWhenReady(kPopup + "/Box/Confirm"), 60);
        EXPECT_LE(FramesUntil([&] { return Shown("/Main Canvas") && !Shown("/Game Canvas"); }), 600);
        EXPECT_EQ(Informations::StageIndex(), stage) << "quitting clears nothing";
    } else {
        ASSERT_LE(ClickWhenReady(kPopup + "/Box/Cancel"), 60);
        ASSERT_LE(FramesUntil([&] { return !Exists(kPopup); }), 60);
        EXPECT_LE(ClickWhenReady(face, 30), 30) << "the buttons are back";
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sides, QuitFromAResultSideTest,
                         testing::Values(ResultSide{"RightAnswerConfirmed", ResultSide::Card::RIGHT, true},
                                         ResultSide{"WrongAnswerCancelled", ResultSide::Card::WRONG, false},
                                         ResultSide{"ReviewConfirmed", ResultSide::Card::REVIEW, true}),
                         [](const testing::TestParamInfo<ResultSide>& p) { return p.param.name; });

// Moments where nothing can be quit: the button takes no press (hidden, or faded while the card
// cannot ask), and a press that reaches its method anyway opens nothing and breaks nothing.
struct Moment {
    const char* name;
    std::function<void(QuitButtonTest&)> reach;
    enum class Look { HIDDEN, FADED, EITHER } look;
    int popups;  ///< confirm popups already on the stage
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class NothingToQuitTest : public QuitButtonTest, public testing::WithParamInterface<Moment> {};

TEST_P(NothingToQuitTest, APressDoesNothing) {
    const Moment moment = GetParam();
    moment.reach(*this);
    if (HasFatalFailure()) return;
    const json button = Run({{"cmd", "get"}, {"path", kQuit}});
    if (moment.look == Moment::Look::FADED) {
        EXPECT_EQ(button["activeInHierarchy"], true);
        EXPECT_LT(button["alpha"].get<double>(), 0.5);
    } else if (moment.look == Moment::Look::HIDDEN) {
        EXPECT_EQ(button["activeInHierarchy"], false);
    }
    EXPECT_NE(Click(kQuit)["ok"], true);
    EXPECT_EQ(Run({{"cmd", "invoke"},
                   {"path", "/Game Canvas"},
                   {"component", "GameCanvasController"},
                   {"method", "OnClickQuitButton"}})["ok"],
              true);
    Frames(30);
    EXPECT_EQ(Popups(), moment.popups);
    EXPECT_TRUE(Shown("/Game Canvas"));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

using Look = Moment::Look;

INSTANTIATE_TEST_SUITE_P(
    Moments, NothingToQuitTest,
    testing::Values(Moment{"TheLevelBanner",
                           [](QuitButtonTest& game) {
                               game.OpenStage(Informations::StageIndex());
                               game.Frames(60);
                           },
                           Look::HIDDEN, 0},
                    Moment{"TheCardComingIn",
                           [](QuitButtonTest& game) {
                               game.OpenStage(Informations::StageIndex());
                               ASSERT_LE(game.FramesUntil([&] { return game.Exists(kCard); }), 1200);
                           },
                           Look::EITHER, 0},
                    Moment{"TheQuestionAlreadyAsked",
                           [](QuitButtonTest& game) {
                               game.OpenQuestion();
                               ASSERT_EQ(game.Click(kQuit)["ok"], true);
                               game.Frames(13);
                           },
                           Look::HIDDEN, 1},
                    Moment{"AnAnswerBeingJudged",
                           [](QuitButtonTest& game) {
                               game.OpenQuestion();
                               game.Answer(true);
                               game.Frames(30);
                           },
                           Look::FADED, 0},
                    Moment{"TheStageClearBanner",
                           [](QuitButtonTest& game) {
                               game.OpenQuestion();
                               game.Answer(true);
                               ASSERT_LE(game.ClickWhenReady(kCard + "/Next Panel/Correct Area/Next", 600), 600);
                               ASSERT_LE(
                                   game.FramesUntil([&] { return game.Shown("/Game Canvas/Game Panel/Stage Clear"); }),
                                   120);
                           },
                           Look::HIDDEN, 0}),
    [](const testing::TestParamInfo<Moment>& p) { return p.param.name; });

}  // namespace
}  // namespace qd::quitbuttontest
