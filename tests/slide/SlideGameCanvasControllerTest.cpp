// The practice run on the slide screen with the real templates and quiz tables: the banner first,
// then the carousel; the draw of the run's quizzes; judged answers, the turn to the result face,
// the score box; boxes reused through the cycle; the run's end and the keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "content/SupportedLanguages.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Localization.h"
#include "engine/widgets/TextLabel.h"
#include "slide/SlideTestSupport.h"
#include "stage/ButtonAreaPanelController.h"
#include "support/TableAssets.h"

namespace qd::slidetest {
namespace {

// Plays whole practice runs on the slide screen and reads the outcome from the controller's slots,
// its boxes and the count of returns to the menu. A run begins with SetStageIndex and StartCanvas.
// After the banner, boxes pass through three slots: previousQuizBox holds the one waiting to come
// in, currentQuizBox the one in the centre and nextQuizBox the one that has just left. Time moves
// by ticked frames, so the waits are sums of the screen's own delays. Open has to run before
// Answer, which presses whatever box is in the centre.
class SlideGameCanvasControllerTest : public SlideTest {
protected:
    /// Presses the centre box's answer button as a click would.
    void Answer(bool right) {
        QuizBox* box = controller->currentQuizBox.Get();
        // A failed ASSERT leaves this helper but not the calling test, which carries on with its
        // next line.
        ASSERT_NE(box, nullptr);
        // Type 1 is the true/false quiz with two buttons; any other type is answered in the
        // four-choice area. AnswerIndex branches on the same type, so its index fits the area
        // picked here.
        GameObject* area = box->quiz.type == 1 ? box->oxButtonArea.Get() : box->exampleButtonArea.Get();
        auto* buttons = area->GetComponent<ButtonAreaPanelController>();
        Button* button = buttons->buttons[static_cast<std::size_t>(AnswerIndex(*box, right))].Get();
        ASSERT_TRUE(button->IsInteractable());
        button->Click();
    }
    /// Runs the banner and brings the first box into the centre.
    void Open(int stageIndex) {
        Informations::SetStageIndex(stageIndex);
        controller->StartCanvas();
        // The banner lasts 2.9 s and the box needs 0.3 s to arrive, so 3.3 s leaves 0.1 s to
        // spare.
        Step(3.3);
    }
    static std::string Text(const Ref<TextLabel>& label) { return label ? label->text : "<none>"; }
    // Builds the text the result face should show: the localized word for true or false, or the
    // choice itself. Answers count from 1, so answer 3 of a four-choice quiz is choices[2], and a
    // choice without text gives an empty string.
    static std::string RightAnswer(const Quiz& quiz) {
        if (quiz.type == 1)
            return Localization::Text(static_cast<int>(quiz.answer == 1 ? WordIDs::istrue : WordIDs::isfalse));
        const std::optional<std::string> choices[] = {quiz.e01, quiz.e02, quiz.e03, quiz.e04};
        return choices[quiz.answer - 1].value_or("");
    }
};

TEST_F(SlideGameCanvasControllerTest, TheResultFaceStaysLongEnoughToReadItsExplanation) {
    struct Case {
        const char* text;
        float seconds;
    };
    // 2 s and 0.3 s a word, never under 3 s: the longest English explanation (49 words) stays 16.7 s.
    const std::string longest = [] {
        std::string t;
        for (int i = 0; i < 49; ++i) t += "word ";
        return t;
    }();
    // Worked values: "One two." would be 2 + 2 * 0.3 = 2.6 s and is raised to 3; fifteen words
    // give 2 + 4.5 = 6.5 s. The spaced text has three words (2.9 s, raised to 3); counting its
    // runs of blanks as further words would push it past 3 s.
    for (Case c : {Case{"", 3.0f}, Case{"One two.", 3.0f}, Case{"  spaced \n  out\twords  ", 3.0f},
                   Case{"Fifteen words make six and a half seconds of reading time for an average reader.", 6.5f},
                   Case{longest.c_str(), 16.7f}}) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(controller->ReadSeconds(c.text), c.seconds, 1e-4);
    }
}

TEST_F(SlideGameCanvasControllerTest, TheRunsOwnBannerSaysPracticeAndHowManyQuizzesInEitherLanguage) {
    struct Case {
        SupportedLanguages language;
        int stageIndex;
        const char* title;
        const char* count;
    };
    // The stage index is the number of cleared stages, and each cleared stage offers one quiz, so
    // index 4 announces four. Index 1 covers the English singular.
    for (const Case c : {Case{SupportedLanguages::English, 4, "Practice", "4 quizzes"},
                         Case{SupportedLanguages::Turkish, 4, "Alıştırma", "4 soru"},
                         Case{SupportedLanguages::English, 1, "Practice", "1 quiz"}}) {
        Localization::SetLanguage(static_cast<int>(c.language));
        Informations::SetStageIndex(c.stageIndex);
        controller->StartCanvas();
        ASSERT_TRUE(controller->levelBox);
        EXPECT_EQ(Text(controller->levelBox->levelText), c.count);
        GameObject* title = controller->levelBox->Owner().Find("Title");
        ASSERT_NE(title, nullptr);
        Frames(1);  // the localized title fills in at its next frame
        EXPECT_EQ(title->GetComponent<TextLabel>()->text, c.title);
        // Ends this run before the next row starts its own, so the banner looked up there is the
        // new one.
        controller->StopCanvas(nullptr);
    }
}

TEST_F(SlideGameCanvasControllerTest, TheRunDrawsOnlyQuizzesTheStageScreenPlaysAndAnEmptyTableIsUnreadable) {
    struct Case {
        const char* what;
        std::string table;
        int stageIndex;
        std::set<std::string> drawn;
        const char* logged;
    };
    const std::string header = "question,description,type,answer,e01,e02,e03,e04";
    // Index 5 in the first case clears all five rows. Three of them drop out: type 3 is no known
    // kind, a true/false quiz has no answer 3, and a four-choice quiz has no answer 5.
    const Case cases[] = {
        {"unplayable quizzes among playable ones",
         header + "\nTrue one.,d,1,1\nA third kind.,d,3,1\nNo third answer.,d,1,3\nFifth choice?,d,2,5,a,b,c,d\n"
                  "Which?,d,2,2,a,b,c,d",
         5,
         {"True one.", "Which?"},
         "cannot be played"},
        {"a table of its header and a final line break", header + "\n", 1, {}, "could not be read"},
        {"only unplayable quizzes", header + "\nA third kind.,d,3,1", 1, {}, "holds a quiz that can be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableAssets assets("qd_practice_draw", c.table);
        Resources::SetRoot(assets.root);
        // The cache is cleared after the root changes, otherwise a table loaded for an earlier
        // case could be served again.
        Resources::ClearCache();
        LogCapture log;
        Informations::SetStageIndex(c.stageIndex);
        // The counter runs on across the cases, so each one compares against its own starting
        // value.
        const int before = showMainCalls;
        controller->StartCanvas();
        std::set<std::string> drawn;
        for (const Quiz& quiz : controller->practiceQuizzes) drawn.insert(quiz.question.value_or(""));
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_TRUE(log.HasError(c.logged));
        Frames(2);
        EXPECT_EQ(showMainCalls, before + (c.drawn.empty() ? 1 : 0)) << "an empty draw goes back to the menu";
        controller->StopCanvas(nullptr);
    }
    // The loop pointed the root at folders of TableAssets objects that are destroyed by now, so
    // the real assets and an empty cache are put back.
    Resources::SetRoot(QD_TEST_ASSETS);
    Resources::ClearCache();
}

TEST_F(SlideGameCanvasControllerTest, TheBannerComesFirstThenTheFirstBoxArrivesAThirdOfASecondAfterIt) {
    Informations::SetStageIndex(4);
    controller->StartCanvas();
    ASSERT_TRUE(controller->levelBox);
    // The first box already waits in the incoming slot while the banner is up; the centre stays
    // empty until the banner is gone.
    ASSERT_TRUE(controller->previousQuizBox);
    EXPECT_FALSE(controller->currentQuizBox);

    const int bannerGone = FramesUntil([&] { return !controller->levelBox; });
    // 2.9 s at 60 frames a second is 174 frames.
    EXPECT_NEAR(bannerGone, 174, 2) << "ShowAndHide with 0.5 ends after 2.9 s";
    ASSERT_TRUE(controller->currentQuizBox);
    QuizBox& first = *controller->currentQuizBox;
    EXPECT_FALSE(ContentShown(first));
    // The box takes the centre slot as soon as it starts moving, but its content appears on
    // arrival, 0.3 s or 18 frames later.
    EXPECT_NEAR(FramesUntil([&] { return ContentShown(first); }), 18, 1);
    EXPECT_EQ(first.currentPositionType, QuizBox::PositionType::CURRENT);
    ASSERT_TRUE(controller->previousQuizBox) << "a new box waits at the right edge";
    EXPECT_NE(controller->previousQuizBox.Get(), &first);
    // Nothing has left the centre yet, so the outgoing slot is still empty.
    EXPECT_FALSE(controller->nextQuizBox);
}

TEST_F(SlideGameCanvasControllerTest, TheRunDrawsUpToTenDistinctQuizzesOfClearedStagesOnlyAndTheSeedRepeatsIt) {
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    ASSERT_NE(reader, nullptr);
    std::set<std::string> cleared;
    // With index 12 the cleared stages are 0 to 11; the question text serves as the identity of a
    // quiz.
    for (int stage = 0; stage < 12; ++stage) cleared.insert(reader->Read(stage)->front().question.value_or(""));

    // Reseeding inside the helper makes the draws comparable. No StopCanvas comes between the
    // calls, so StartCanvas has to replace the earlier draw: three quizzes after a run of ten, not
    // thirteen.
    auto draw = [&](int stageIndex) {
        Random::Seed(31);
        Informations::SetStageIndex(stageIndex);
        controller->StartCanvas();
        std::vector<std::string> questions;
        for (const Quiz& quiz : controller->practiceQuizzes) questions.push_back(quiz.question.value_or(""));
        return questions;
    };
    const std::vector<std::string> run = draw(12);
    ASSERT_EQ(run.size(), 10u);
    EXPECT_EQ(std::set<std::string>(run.begin(), run.end()).size(), 10u) << "no repeats";
    for (const std::string& q : run) EXPECT_TRUE(cleared.count(q)) << q << " is not of a cleared stage";
    EXPECT_EQ(draw(12), run) << "the same seed draws the same run";
    EXPECT_EQ(draw(3).size(), 3u);
    EXPECT_EQ(draw(100000).size(), 10u) << "a saved index past the table counts the table's stages";
}

TEST_F(SlideGameCanvasControllerTest, AnswersAreJudgedTurnedToTheirResultAndCountedIntoTheScore) {
    Open(3);
    ASSERT_EQ(controller->practiceQuizzes.size(), 3u);
    const std::vector<QuizBox*> boxes = LiveBoxes();
    // One box is in the centre and one waits at the edge; the third is made once the first has
    // moved on.
    ASSERT_EQ(boxes.size(), 2u);
    const bool answers[] = {true, false, true};
    std::set<QuizBox*> seen;
    for (bool right : answers) {
        SCOPED_TRACE(right ? "right" : "wrong");
        QuizBox& box = *controller->currentQuizBox;
        seen.insert(&box);
        // A copy, so the expectations below do not depend on what the box holds later.
        const Quiz quiz = box.quiz;
        Answer(right);
        // Were this press counted, the two right answers would add up to more than the 2 checked
        // after the loop.
        box.OnClickExampleButton(AnswerIndex(box, right));  // a second press on the judged box counts nothing
        EXPECT_TRUE((right ? box.correctAnimator : box.incorrectAnimator)->IsPlaying());
        EXPECT_FALSE((right ? box.incorrectAnimator : box.correctAnimator)->Owner().ActiveSelf());
        EXPECT_EQ(box.quizBoxType, QuizBox::QuizBoxType::RESULT);

        // 3 s after the answer the box turns: its width to 0 and back, 0.2 s each.
        Step(2.95);
        EXPECT_TRUE(box.quizFace->ActiveSelf());
        float narrowest = 1.0f;
        // 33 frames are 0.55 s, reaching 3.5 s after the answer and so past the turn's end at 3.4
        // s. The smallest width is collected frame by frame because the moment near zero is too
        // short to hit with one wait.
        for (int frame = 0; frame < 33; ++frame) {
            Frames(1);
            narrowest = std::min(narrowest, box.Owner().GetComponent<LayoutRect>()->scale.x);
        }
        EXPECT_LT(narrowest, 0.05f);
        Step(0.05);
        EXPECT_FLOAT_EQ(box.Owner().GetComponent<LayoutRect>()->scale.x, 1.0f);
        EXPECT_TRUE(box.resultFace->ActiveInHierarchy());
        EXPECT_FALSE(box.quizFace->ActiveSelf());
        EXPECT_EQ(box.rightVerdict->ActiveSelf(), right);
        EXPECT_EQ(box.wrongVerdict->ActiveSelf(), !right);
        EXPECT_EQ(Text(box.descriptionText), quiz.description.value_or(""));
        EXPECT_EQ(Text(box.answerText), RightAnswer(quiz));

        // 3.55 s have passed since the answer, about 0.15 s beyond the turn, so a wait of the
        // plain reading time ends just after the boxes have shifted.
        Step(controller->ReadSeconds(quiz.description.value_or("")));  // read, then the next box comes in
        EXPECT_NE(controller->currentQuizBox.Get(), &box);
        EXPECT_EQ(controller->nextQuizBox.Get(), &box);
        // Lets the incoming box finish its 0.3 s arrival, so that the next round can press its
        // buttons.
        Step(0.4);
    }
    EXPECT_EQ(controller->rightAnswers, 2);
    QuizBox& last = *controller->currentQuizBox;
    // The score is shown by an ordinary box of the cycle that switches to its CLEAR face, not by a
    // separate object.
    EXPECT_EQ(last.quizBoxType, QuizBox::QuizBoxType::CLEAR);
    EXPECT_TRUE(last.scoreFace->ActiveInHierarchy());
    EXPECT_EQ(Text(last.scoreText), "2 / 3");
    seen.insert(&last);
    EXPECT_EQ(LiveBoxes().size(), 3u) << "three boxes, reused through the cycle";
    // Three quizzes and the score make four visits to the centre by three different boxes, so one
    // box came round again.
    EXPECT_EQ(seen.size(), 3u);

    controller->NextQuiz();  // nothing comes after the score
    EXPECT_EQ(controller->currentQuizBox.Get(), &last);
    EXPECT_FALSE(Prefs::HasKey("CURRENT_HEART_AMOUNT")) << "practice spends no heart";
    EXPECT_EQ(Informations::StageIndex(), 3);

    KeyHandlers::Dispatch("enter");  // the score box's way back
    EXPECT_EQ(showMainCalls, 1);
}

TEST_F(SlideGameCanvasControllerTest, KeysAnswerTheCentreBoxAndBackLeavesOnce) {
    Open(2);
    QuizBox& box = *controller->currentQuizBox;
    const int right = AnswerIndex(box, true);
    // Keys count from 1 while button indices count from 0.
    EXPECT_TRUE(KeyHandlers::Dispatch(std::to_string(right + 1)));
    EXPECT_EQ(box.quizBoxType, QuizBox::QuizBoxType::RESULT);
    EXPECT_EQ(controller->rightAnswers, 1);
    EXPECT_FALSE(KeyHandlers::Dispatch("1")) << "the judged box takes no further answer";
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    // The back key has already left the run, so the exit button must not send a second call to the
    // menu.
    controller->OnClickExitButton();
    EXPECT_EQ(showMainCalls, 1);
}

TEST_F(SlideGameCanvasControllerTest, StopCanvasEndsTheRunSoNothingOfItMovesLaterAndTheNextRunStartsClean) {
    Open(3);
    Answer(true);
    // The turn runs from 3.0 to 3.4 s after the answer, so the run is stopped with a motion under
    // way and further steps still due.
    Step(3.1);  // in the middle of the turn
    bool called = false;
    controller->StopCanvas([&] { called = true; });
    // The callback has to run before StopCanvas returns; no frame is ticked in between.
    EXPECT_TRUE(called);
    EXPECT_FALSE(controller->currentQuizBox);
    Frames(1);
    EXPECT_TRUE(LiveBoxes().empty());
    // Ten seconds outlast the rest of the turn and the shortest reading time of 3 s, when a
    // leftover step would bring in the next box.
    Step(10.0);
    EXPECT_TRUE(LiveBoxes().empty()) << "no delayed step of the left run brought a box back";

    Open(3);
    EXPECT_EQ(LiveBoxes().size(), 2u);
    EXPECT_EQ(controller->rightAnswers, 0);
    // Box names carry a number, so the new run has to begin its numbering again at 1.
    EXPECT_EQ(controller->currentQuizBox->Owner().Name(), "Quiz Box 1");
}

TEST_F(SlideGameCanvasControllerTest, WithNoClearedStageTheRunGoesBackToTheMenuWithAnError) {
    // The capture is set up before StartCanvas because the error is expected during that call.
    LogCapture log;
    Informations::SetStageIndex(0);
    controller->StartCanvas();
    EXPECT_TRUE(log.HasError("no cleared stage to practise"));
    Frames(2);
    EXPECT_EQ(showMainCalls, 1);
    EXPECT_TRUE(LiveBoxes().empty());
    EXPECT_FALSE(controller->levelBox);
}

TEST_F(SlideGameCanvasControllerTest, NextQuizBeforeARunLeavesOneBoxAtTheRightEdgeAndNoneInTheCentre) {
    // The shift finds no waiting box to move into the centre, yet still makes a new one for the
    // incoming slot.
    controller->NextQuiz();
    Frames(1);
    EXPECT_EQ(LiveBoxes().size(), 1u);
    EXPECT_FALSE(controller->currentQuizBox);
    ASSERT_TRUE(controller->previousQuizBox);
    EXPECT_EQ(controller->previousQuizBox->currentPositionType, QuizBox::PositionType::PREVIOUS);
}

}  // namespace
}  // namespace qd::slidetest
