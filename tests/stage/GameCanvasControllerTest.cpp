// The stage controller over a small quiz table of its own (stage 3 of 4 has a broken row) with
// the real templates: banner, dealing, stepping, stage clear, the all-clear popup, the quit and
// the panel colour, in 1/60 s frames.

#include <string>

#include "StageTestSupport.h"
#include "content/Informations.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/OpacityGroup.h"
#include "stage/DescriptionCardController.h"
#include "stage/QuizCardController.h"
#include "stage/StageClear.h"
#include "support/TableAssets.h"
#include "ui/ConfirmPopupController.h"

namespace qd::stagetest {
namespace {

using PositionType = CardController::PositionType;

// Plays stages through the real controller and templates on a table of four stages, indexed from
// 0, the third of which cannot be read. StartGameCanvas shows the banner, deals a card, and
// NextQuiz on the last quiz clears the stage. The saved index separates a stage being played
// (equal to it) from one under review (below it), and decides the card kind, the heart and whether
// clearing moves on. Frame counts are seconds times 60 plus one, added up where motions follow
// each other.
constexpr const char* kTable =
    "question,description,type,answer,e01,e02,e03,e04\n"
    "Stage one is true.,First description.,1,1\n"
    "Which is second?,Second description.,2,2,A,B,C,D\n"
    "Broken row,Never shown.,x,1\n"
    "The last stage.,Last description.,1,2";  // no final line break: it would count as a stage

// The tolerance of 0.002 absorbs rounding from the tween but is below one 8-bit colour step
// (1/255, about 0.0039), so neighbouring colours still differ.
bool Near(Color a, Color b) {
    auto close = [](float x, float y) { return x - y < 0.002f && y - x < 0.002f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

class GameCanvasControllerTest : public StageTest {
protected:
    // The table's folder belongs to a member, which is constructed with the fixture and so exists
    // before SetUp runs.
    std::string AssetRoot() override { return assets.root.string(); }
    /// Starts `stage` and waits until its card has grown into the front (2.7 s + 0.2 s).
    void StartAndDeal(int stage) {
        controller->StartGameCanvas(stage);
        // 2.7 * 60 + 1 = 163 frames for the banner and 0.2 * 60 + 1 = 13 for the card.
        Frames(163 + 13);
        ASSERT_TRUE(controller->firstQuizCard);
    }
    int CountOnPanel(std::string_view name) {
        int n = 0;
        Panel().ForEachChild([&](GameObject& child) { n += child.Name() == name ? 1 : 0; });
        return n;
    }
    std::string FrontDescription() {
        // A quiz card or an empty slot fails the cast and yields a readable text, so the
        // comparison reports what is wrong instead of crashing.
        auto* card = dynamic_cast<DescriptionCardController*>(controller->firstQuizCard.Get());
        if (!card) return "(no description card at the front)";
        return card->Owner().Find("Description Panel/Description")->GetComponent<TextLabel>()->text;
    }
    bool FrontShows(const std::string& button) {
        return controller->firstQuizCard->Owner().Find("Description Panel/" + button)->ActiveSelf();
    }
    // Places a review card without going through a banner. The content is set before the card
    // moves, so it is ready when the card reaches the front. The caller stores the card in a
    // controller slot, otherwise the controller does not step it.
    CardController* ReviewCard(const Quiz& quiz, int sequence, int amount, PositionType at) {
        auto* card = Instantiate("templates/DescriptionCard", &Panel())->GetComponent<CardController>();
        card->SetQuiz(quiz, sequence, amount);
        card->SetNextPosition(at);
        return card;
    }

    TableAssets assets{"quizdeck-stage", kTable};
};

TEST_F(GameCanvasControllerTest, APlayedStageOpensWithItsBannerAndDealsAQuizCardAfterIt) {
    Informations::SetStageIndex(1);
    controller->StartGameCanvas(1);
    ASSERT_TRUE(controller->levelBox);
    // The banner counts from 1, so stage index 1 reads "2".
    EXPECT_EQ(controller->levelBox->levelText->text, "2");
    // The reference turns false when the banner is destroyed, which is tested after the deal.
    Ref<LevelBox> banner = controller->levelBox;
    int frame = FramesUntil([&] { return static_cast<bool>(controller->firstQuizCard); });
    EXPECT_NEAR(frame, 163, 1) << "2.7 s";
    EXPECT_FALSE(banner) << "destroyed when it finished";
    EXPECT_NE(dynamic_cast<QuizCardController*>(controller->firstQuizCard.Get()), nullptr);
    EXPECT_FALSE(controller->secondQuizCard) << "one quiz per stage";
    Frames(13);
    EXPECT_FLOAT_EQ(controller->firstQuizCard->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(controller->firstQuizCard->Owner().Find("Quiz Panel/Quiz Area")->ActiveInHierarchy());
}

TEST_F(GameCanvasControllerTest, TheCardKindFollowsTheSavedIndexReadWhenTheCardIsDealt) {
    struct Case {
        const char* name;
        int savedAtStart, savedAtDeal;
        bool quizCard;
    };
    // Stage 1 is started in each case. A saved index of 1 means it is being played and gives a
    // quiz card; 2 means it is already cleared and gives a description card. The third case
    // changes the index while the banner is up.
    for (Case c :
         {Case{"played", 1, 1, true}, Case{"cleared", 2, 2, false}, Case{"cleared during the banner", 1, 2, false}}) {
        SCOPED_TRACE(c.name);
        Informations::SetStageIndex(c.savedAtStart);
        controller->StartGameCanvas(1);
        // 100 of the banner's 163 frames, so the index changes before the deal; the 70 that follow
        // pass it by 7.
        Frames(100);
        Informations::SetStageIndex(c.savedAtDeal);
        Frames(70);
        ASSERT_TRUE(controller->firstQuizCard);
        EXPECT_EQ(dynamic_cast<QuizCardController*>(controller->firstQuizCard.Get()) != nullptr, c.quizCard);
        // Removes the dealt card, so the slot is empty when the next case waits for its own.
        world.Destroy(&controller->firstQuizCard->Owner());
        Frames(1);
    }
}

TEST_F(GameCanvasControllerTest, ClearingAStageAdvancesTheIndexByOneAndStartsTheNextAfterTheBanner) {
    StartAndDeal(0);
    Ref<CardController> card = controller->firstQuizCard;
    // Each stage of the table has one quiz, so there is no next one and this step clears the
    // stage.
    controller->NextQuiz();
    int fell = FramesUntil([&] { return !card; });
    EXPECT_NEAR(fell, 25, 1) << "the card falls for 0.4 s and is destroyed by the stage clear";
    EXPECT_EQ(Informations::StageIndex(), 1);
    EXPECT_EQ(CountOnPanel("Stage Clear"), 1);
    int next = FramesUntil([&] { return static_cast<bool>(controller->levelBox); });
    // 2.55 s and 0.5 s make 3.05 s, which is 183 frames.
    EXPECT_NEAR(next, 183, 1) << "2.55 s banner and 0.5 s";
    EXPECT_EQ(controller->levelBox->levelText->text, "2");
    EXPECT_EQ(CountOnPanel("Stage Clear"), 0);
    EXPECT_EQ(Panel().ChildCount(), 1u) << "only the new level banner is left";
    EXPECT_EQ(Informations::StageIndex(), 1);
    Frames(163 + 13);
    EXPECT_NE(dynamic_cast<QuizCardController*>(controller->firstQuizCard.Get()), nullptr);
}

TEST_F(GameCanvasControllerTest, ClearingTheLastStageEndsInTheAllClearPopupInTheCurrentLanguage) {
    struct Case {
        bool english;
        const char* message;
    };
    for (Case c : {Case{true, "All stages have been cleared.\nWe will create new quiz content soon."},
                   Case{false, "Tüm aşamalar temizlendi.\nYakında yeni test içeriği oluşturacağız."}}) {
        SCOPED_TRACE(c.message);
        canvasManager->showMainCalls = 0;
        // Stage 3 is the last of the four rows, and being equal to the saved index it counts as
        // played.
        Informations::SetStageIndex(3);
        StartAndDeal(3);
        controller->NextQuiz();
        Frames(25 + 100);
        // The language is set 100 frames into the 183 of the stage clear, so the popup must look
        // it up when it is made. A text chosen earlier would be English in the Turkish case too.
        language->isEnglish = c.english;
        Frames(83);
        GameObject* popupObject = controller->Owner().Find("Confirm Popup");
        // The quit question is found under the game panel instead, so the path tells the two
        // popups apart.
        ASSERT_NE(popupObject, nullptr) << "under the stage screen's root, not the panel";
        auto* popup = popupObject->GetComponent<ConfirmPopupController>();
        EXPECT_EQ(popup->messageText->text, c.message);
        EXPECT_FALSE(popup->cancelButton->ActiveSelf());
        EXPECT_EQ(popupObject->GetComponent<OpacityGroup>()->alpha, 1.0f) << "no fade-in";
        EXPECT_EQ(Informations::StageIndex(), 4);
        EXPECT_EQ(Panel().ChildCount(), 0u);
        popup->OnClickConfirm();
        Frames(20);
        EXPECT_EQ(canvasManager->showMainCalls, 1);
        // Back to English, so that the Turkish case really switches during its own banner.
        language->isEnglish = true;
    }
}

TEST_F(GameCanvasControllerTest, AReviewEndsThroughTheQuitQuestionAndNeverMovesTheSavedIndex) {
    Informations::SetStageIndex(3);
    // Stage 0 lies below the saved index 3, so this is a review and no heart or progress depends
    // on it.
    StartAndDeal(0);
    EXPECT_FALSE(FrontShows("Next")) << "no way to the stage clear";
    controller->firstQuizCard->Owner().Find("Description Panel/Exit")->GetComponent<Button>()->Click();
    // The quit question fades in, unlike the all-clear popup, and is confirmed once it is fully
    // shown.
    Frames(13);
    controller->Owner().Find("Game Panel/Confirm Popup")->GetComponent<ConfirmPopupController>()->OnClickConfirm();
    // First the popup closes in 19 frames, then the card falls for 25; the menu follows after
    // both.
    Frames(19 + 25);
    EXPECT_EQ(canvasManager->showMainCalls, 1);
    EXPECT_EQ(Informations::StageIndex(), 3);
    EXPECT_EQ(Panel().ChildCount(), 0u);
}

TEST_F(GameCanvasControllerTest, ThePanelTakesTheAnswerColourAndReturnsToPinkFromThreeSeconds) {
    for (bool correct : {true, false}) {
        SCOPED_TRACE(correct);
        Color target = correct ? GameCanvasController::kCorrectColor : GameCanvasController::kIncorrectColor;
        controller->ChangeBackgrounColor(correct);
        // The change to the answer colour takes 0.2 s, so after 13 frames it must be complete.
        Frames(13);
        EXPECT_TRUE(Near(panelImage->color, target));
        // Brings the total to 181 frames, which is 3 s, the last moment at which the answer colour
        // is still whole.
        Frames(181 - 13);
        EXPECT_TRUE(Near(panelImage->color, target));
        Frames(3);
        EXPECT_FALSE(Near(panelImage->color, target)) << "on its way back";
        Step(1.0);
        EXPECT_TRUE(Near(panelImage->color, GameCanvasController::kRestColor));
    }
}

TEST_F(GameCanvasControllerTest, QuittingReturnsToTheMenuAfterTheLastFallingCard) {
    struct Case {
        const char* name;
        bool withSecond;
        int frames;
    };
    // One card falls in 0.4 s, or 25 frames. With a second card behind, the last one is down 0.2 s
    // later, at 0.6 * 60 + 1 = 37, and the menu has to wait for it.
    for (Case c : {Case{"front card only", false, 25}, Case{"with a card behind", true, 37}}) {
        SCOPED_TRACE(c.name);
        canvasManager->showMainCalls = 0;
        Informations::SetStageIndex(3);
        StartAndDeal(0);
        if (c.withSecond) {
            // The table never yields a second quiz for a stage, so the card behind is put into its
            // slot by hand.
            controller->secondQuizCard = ReviewCard(Quiz{}, 1, 2, PositionType::SECOND);
            Frames(13);
        }
        Color before = panelImage->color;
        controller->FinishGame();
        int frame = FramesUntil([&] { return canvasManager->showMainCalls > 0; });
        EXPECT_NEAR(frame, c.frames, 1);
        Frames(1);
        EXPECT_EQ(Panel().ChildCount(), 0u) << "every card destroyed";
        EXPECT_EQ(canvasManager->showMainCalls, 1);
        EXPECT_EQ(Informations::StageIndex(), 3);
        EXPECT_EQ(panelImage->color, before);
    }
}

TEST_F(GameCanvasControllerTest, AStageOfSeveralQuizzesStepsForwardAndBackward) {
    Informations::SetStageIndex(3);
    // The list is filled directly because a stage from the table holds a single quiz.
    controller->quizList.resize(3);
    for (int i = 0; i < 3; ++i) controller->quizList[i].description = "D" + std::to_string(i + 1);
    controller->firstQuizCard = ReviewCard(controller->quizList[0], 0, 3, PositionType::FIRST);
    // Both cards start with the first quiz, so "D2" at the front later proves that the step itself
    // filled in new content.
    controller->secondQuizCard = ReviewCard(controller->quizList[0], 0, 3, PositionType::SECOND);
    Frames(13);
    EXPECT_FALSE(FrontShows("Previous"));

    controller->NextQuiz();
    // The front card falls (25), the back one grows into the front (13) and the fallen one returns
    // behind it (13).
    Frames(25 + 13 + 13);
    EXPECT_EQ(controller->currentQuizSequence, 1);
    EXPECT_EQ(FrontDescription(), "D2");
    EXPECT_TRUE(FrontShows("Previous"));
    EXPECT_TRUE(FrontShows("Next"));
    EXPECT_TRUE(controller->secondQuizCard) << "the fallen card came back behind";
    EXPECT_FALSE(controller->tempQuizCard);

    controller->NextQuiz();
    Frames(25 + 13 + 13);
    EXPECT_EQ(controller->currentQuizSequence, 2);
    EXPECT_EQ(FrontDescription(), "D3");
    EXPECT_FALSE(FrontShows("Next"));
    EXPECT_FALSE(controller->secondQuizCard);
    // With no quiz left to put behind, the fallen card is kept switched off in tempQuizCard so
    // that a step back can raise it again.
    ASSERT_TRUE(controller->tempQuizCard) << "parked after the last quiz";
    EXPECT_FALSE(controller->tempQuizCard->Owner().ActiveSelf());

    controller->PreviousQuiz();
    // The front card goes to the back (13) before the parked one rises (25).
    Frames(13 + 25);
    EXPECT_EQ(controller->currentQuizSequence, 1);
    EXPECT_EQ(FrontDescription(), "D2");
    EXPECT_EQ(controller->secondQuizCard->currentPositionType, PositionType::SECOND);
    EXPECT_FALSE(controller->tempQuizCard);

    controller->PreviousQuiz();
    // This time a card stands behind, and parking it costs one frame before the same two motions.
    Frames(1 + 13 + 25);
    EXPECT_EQ(controller->currentQuizSequence, 0);
    EXPECT_EQ(FrontDescription(), "D1");
    EXPECT_FALSE(FrontShows("Previous"));
    EXPECT_TRUE(controller->secondQuizCard);
    EXPECT_FALSE(controller->tempQuizCard);

    controller->PreviousQuiz();
    Frames(40);
    EXPECT_EQ(controller->currentQuizSequence, 0) << "nothing before the first quiz";
    EXPECT_EQ(Informations::StageIndex(), 3);
    EXPECT_EQ(Panel().ChildCount(), 2u) << "two cards take turns, nothing else is made";
}

TEST_F(GameCanvasControllerTest, AStageThatCannotBeReadGoesBackToTheMenuAndReturnsTheHeartOfAPlayedStage) {
    struct Case {
        const char* name;
        int saved;
        int heartsAfter;
    };
    // Index 2 is the row with the unreadable type. With saved index 2 the stage is played, so the
    // heart paid for it comes back (2 becomes 3); with 3 it is a review and the hearts stay at 2.
    for (Case c : {Case{"played", 2, 3}, Case{"reviewed", 3, 2}}) {
        SCOPED_TRACE(c.name);
        canvasManager->showMainCalls = 0;
        Informations::SetStageIndex(c.saved);
        Informations::SetHeartAmount(2);
        LogCapture log;
        controller->StartGameCanvas(2);
        // The message counts stages from 1, so index 2 is reported as stage 3.
        EXPECT_TRUE(log.HasError("stage 3"));
        EXPECT_FALSE(controller->levelBox);
        EXPECT_EQ(Informations::HeartAmount(), c.heartsAfter);
        EXPECT_EQ(canvasManager->showMainCalls, 0) << "not from inside the canvas manager's call";
        Frames(1);
        EXPECT_EQ(canvasManager->showMainCalls, 1);
        EXPECT_EQ(Panel().ChildCount(), 0u);
    }
}

TEST_F(GameCanvasControllerTest, AMissingCanvasManagerIsAnErrorNotACrash) {
    // Without a callback the way to the menu has no target; this shows once the popup has been
    // confirmed and closed.
    controller->SetShowMain(nullptr);
    Frames(1);
    LogCapture log;
    controller->AllClearGame();
    controller->Owner().Find("Confirm Popup")->GetComponent<ConfirmPopupController>()->OnClickConfirm();
    Frames(20);
    EXPECT_TRUE(log.HasError("/Canvas Manager"));
}

TEST_F(GameCanvasControllerTest, KeysPressTheFrontCardsButtonsOnlyWhenTheyCouldBeClicked) {
    StartAndDeal(0);  // a true/false quiz whose answer is 1
    EXPECT_FALSE(KeyHandlers::Dispatch("3")) << "no third button on a true/false quiz";
    // The card has no next step to offer before it is answered, so enter is not taken.
    EXPECT_FALSE(KeyHandlers::Dispatch("enter"));
    EXPECT_TRUE(KeyHandlers::Dispatch("1"));
    EXPECT_FALSE(KeyHandlers::Dispatch("2")) << "one answer only";
    // 3 s after the answer the card turns, and 26 more frames bring its result face fully into
    // view.
    Frames(3 * 60 + 26);
    // The correct face has no finish button; back asks there as finish does elsewhere.
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    Frames(13);
    GameObject* popup = controller->Owner().Find("Game Panel/Confirm Popup");
    ASSERT_NE(popup, nullptr);
    popup->GetComponent<ConfirmPopupController>()->OnClickCancel();
    // The closing popup has to be gone before the keys reach the card again.
    Frames(19);
    // Held separately because the step empties or refills the controller's slot while this card is
    // still falling.
    Ref<CardController> card = controller->firstQuizCard;
    EXPECT_TRUE(KeyHandlers::Dispatch("enter"));
    EXPECT_EQ(card->currentPositionType, PositionType::NONE) << "next: the card falls away";
    controller->Owner().SetActive(false);
    EXPECT_FALSE(KeyHandlers::Dispatch("1")) << "not while the stage screen is off";
}

TEST_F(GameCanvasControllerTest, StepsWithoutACardToStepAndStopCanvasDoNothingElse) {
    // With no card in the slots a step must not count as clearing the stage, so the saved index is
    // still 0 at the end.
    controller->NextQuiz();
    controller->PreviousQuiz();
    Step(0.5);
    EXPECT_EQ(Panel().ChildCount(), 0u);
    int calls = 0;
    controller->StopCanvas([&] { ++calls; });
    EXPECT_EQ(calls, 1) << "before it returns";
    // A null callback is accepted, and a second stop with nothing running changes nothing.
    controller->StopCanvas(nullptr);
    EXPECT_EQ(Informations::StageIndex(), 0);
}

}  // namespace
}  // namespace qd::stagetest
