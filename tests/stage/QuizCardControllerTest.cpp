// The quiz card from its template on the stage screen: judging, the 3 s turn to the result side,
// vibration, retry for a heart and the quit question. 1/60 s frames; a d-second step made between
// frames ends d * 60 + 1 frames later.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "content/Informations.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CountdownRing.h"
#include "engine/widgets/OpacityGroup.h"
#include "stage/QuizCardController.h"
#include "ui/ConfirmPopupController.h"

namespace qd::stagetest {
namespace {

using PositionType = CardController::PositionType;

/// Colours through float tweens land within a rounding error of their target.
bool NearColor(Color a, Color b) {
    // Both differences are tested, so no absolute value is needed. The tolerance of 0.002 is about
    // half of one 8-bit colour step (1 / 255, about 0.0039), so neighbouring colours still count
    // as different.
    auto close = [](float x, float y) { return x - y < 0.002f && y - x < 0.002f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// The answer counts from 1 while the buttons count from 0: answer 1 is matched by button 0 (O),
// answer 2 by button 1 (X).
Quiz TrueFalse(int answer) {
    Quiz q;
    q.type = 1;
    q.question = "Octopuses have three hearts.";
    q.description = "Two pump blood through the gills.";
    q.answer = answer;
    return q;
}

// Plays one real card under the stage's panel. The members used below but not declared here, such
// as controller, panelImage, canvasManager and language, come from StageTest.
class QuizCardControllerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        object = Instantiate("templates/QuizCard", &Panel());
        card = object->GetComponent<QuizCardController>();
        rect = object->GetComponent<LayoutRect>();
        // Must stop here on a template without the component, because Deal uses the card at once.
        ASSERT_NE(card, nullptr);
        Deal(TrueFalse(1));
    }
    // Puts a quiz on the card and brings it to the front. The 13 frames are a 0.2 s move (0.2 * 60
    // + 1), after which the buttons can be used. Tests call it again to start the same card
    // afresh.
    void Deal(const Quiz& quiz) {
        card->SetQuiz(quiz, 0, 1);
        card->SetNextPosition(PositionType::FIRST);
        Frames(13);
    }
    GameObject* At(const std::string& path) {
        GameObject* found = object->Find(path);
        // A function that returns a value cannot use ASSERT_NE, so a wrong path is reported by
        // name and null is still returned.
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    Button* ButtonAt(const std::string& path) { return At(path)->GetComponent<Button>(); }
    // Looks at the parents as well: an object that is itself on but lies under a hidden side does
    // not count as shown.
    bool Shown(const std::string& path) { return At(path)->ActiveInHierarchy(); }
    // Both halves matter, since a turn that switched one side on without switching the other off
    // must not pass.
    bool OnResultSide() { return Shown("Next Panel") && !Shown("Quiz Panel"); }
    /// Answers and waits until the card has opened on its result side (3.4 s).
    void AnswerAndTurn(int buttonIndex) {
        card->OnClickExampleButton(buttonIndex);
        // 206 frames: 3.4 s is 204, one more for the frame in which the chain starts, and one to
        // spare.
        Frames(3 * 60 + 26);
    }
    ConfirmPopupController* Popup() {
        // Searched under the card's parent, where the quit question is made. Null simply means
        // that no question is open.
        GameObject* popup = Panel().Find("Confirm Popup");
        return popup ? popup->GetComponent<ConfirmPopupController>() : nullptr;
    }

    GameObject* object = nullptr;
    QuizCardController* card = nullptr;
    LayoutRect* rect = nullptr;
};

TEST_F(QuizCardControllerTest, TheFrontCardAsksItsQuizWithUsableButtons) {
    EXPECT_TRUE(Shown("Quiz Panel/Quiz Area"));
    EXPECT_FALSE(Shown("Next Panel"));
    EXPECT_TRUE(ButtonAt("Quiz Panel/Quiz Area/OX Buttons/O")->IsInteractable());
    EXPECT_EQ(At("Quiz Panel/Quiz Area/Question")->GetComponent<TextLabel>()->text, "Octopuses have three hearts.");
}

TEST_F(QuizCardControllerTest, ARightAnswerIsLoggedMarkedAndTurnsToTheCorrectFaceAfterThreeSeconds) {
    LogCapture log;
    // Button 0 matches answer 1. The checks up to the first Frames call see what the press does at
    // once, without waiting for a tween.
    card->OnClickExampleButton(0);
    EXPECT_TRUE(log.HasError("Answer is Correct"));
    EXPECT_FALSE(ButtonAt("Quiz Panel/Quiz Area/OX Buttons/O")->IsInteractable());
    EXPECT_EQ(At("Quiz Panel/Quiz Area/OX Buttons/O")->GetComponent<Image>()->color, Color::FromRGBA8(44, 55, 89));
    EXPECT_TRUE(Shown("Quiz Panel/Result Area"));
    // Enough for a 0.2 s colour tween: 12 frames and the starting one.
    Frames(13);
    EXPECT_TRUE(NearColor(panelImage->color, GameCanvasController::kCorrectColor));
    EXPECT_EQ(rect->rotation, 0.0f) << "no shake for a right answer";

    // Brings the total since the press to 181 frames, the end of the 3 s hold (3 * 60 + 1).
    Frames(181 - 13);
    EXPECT_FLOAT_EQ(rect->scale.x, 1.0f) << "the result face holds for 3 s";
    Frames(2);
    EXPECT_NE(rect->scale.x, 1.0f) << "squeezing shut from 3 s";
    EXPECT_FALSE(OnResultSide());
    // 181 + 2 + 10 = 193 frames since the press, which is 3.2 * 60 + 1: the card is shut and the
    // sides have just been exchanged.
    Frames(10);
    EXPECT_TRUE(OnResultSide()) << "switched at 3.2 s";
    EXPECT_TRUE(Shown("Next Panel/Correct Area"));
    EXPECT_FALSE(Shown("Next Panel/Incorrect Area"));
    EXPECT_EQ(At("Next Panel/Correct Area/Description")->GetComponent<TextLabel>()->text,
              "Two pump blood through the gills.");
    Step(0.2);
    EXPECT_FLOAT_EQ(rect->scale.x, 1.0f) << "fully open at 3.4 s";
    EXPECT_FLOAT_EQ(rect->scale.y, 1.0f) << "a turn squeezes only horizontally";
    // Turning over does not move the card on; it stays in front until Next is pressed.
    EXPECT_EQ(card->currentPositionType, PositionType::FIRST);
    EXPECT_TRUE(ButtonAt("Next Panel/Correct Area/Next")->IsInteractable());
}

TEST_F(QuizCardControllerTest, TheShakeOfAWrongAnswerOscillatesTenTimesInHalfASecond) {
    Deal(TrueFalse(1));
    card->OnClickExampleButton(1);
    int reversals = 0;
    float lastSide = 0.0f;
    // Sampled frame by frame because twenty swings in 30 frames last only 1.5 frames each, and a
    // coarser step would miss some. Forty frames also cover the end of the shake, so the rotation
    // can be checked at rest.
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        // Angles within 0.001 of zero belong to neither side. lastSide keeps its value over them,
        // so a run of right, zero, left counts as one reversal.
        const float side = rect->rotation > 1e-3f ? 1.0f : rect->rotation < -1e-3f ? -1.0f : 0.0f;
        if (side != 0.0f && lastSide != 0.0f && side != lastSide) ++reversals;
        if (side != 0.0f) lastSide = side;
    }
    EXPECT_EQ(reversals, 19) << "ten oscillations: twenty swings, nineteen reversals between them";
    EXPECT_EQ(rect->rotation, 0.0f);
}

TEST_F(QuizCardControllerTest, AWrongAnswerVibratesOnlyWhenVibrationIsOnAndShakesTheCard) {
    struct Case {
        const char* name;
        int vibration;  // -1: never saved
        int expected;
    };
    // Never saved and values the settings never write read as the default, on, as the popup shows.
    for (Case c : {Case{"on", 1, 1}, Case{"off", 0, 0}, Case{"never set", -1, 1}, Case{"stored 7", 7, 1}}) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, or the "never set" case would read the value saved by the
        // one before it.
        Prefs::Install(PreferenceStore::OpenInMemory());
        if (c.vibration >= 0) Prefs::SetInt("Vibration", c.vibration);
        // The count is compared per case, so vibrations of earlier cases must be gone.
        Device::ClearHistory();
        Deal(TrueFalse(1));
        card->OnClickExampleButton(1);
        EXPECT_EQ(Device::VibrationCount(), c.expected);
        EXPECT_EQ(At("Quiz Panel/Quiz Area/OX Buttons/X")->GetComponent<Image>()->color,
                  Color::FromRGBA8(242, 68, 149));
        EXPECT_EQ(At("Quiz Panel/Quiz Area/OX Buttons/O")->GetComponent<Image>()->color,
                  Color::FromRGBA8(242, 242, 242))
            << "the right answer is not shown";
        // Ten frames lie well inside the half-second shake. With the 196 below they add up to the
        // 206 frames of a full answer and turn.
        Frames(10);
        EXPECT_NE(rect->rotation, 0.0f);
        Frames(3 * 60 + 16);
        EXPECT_EQ(rect->rotation, 0.0f) << "the shake ends where it began";
        EXPECT_TRUE(OnResultSide());
        EXPECT_TRUE(Shown("Next Panel/Incorrect Area"));
        EXPECT_FALSE(Shown("Next Panel/Correct Area"));
        EXPECT_EQ(panelImage->color.a, 1.0f);
        // Lets the continue play out before the next case deals on the same card, so no animation
        // runs over into it.
        card->OnClickContinueButton();
        Frames(200);
    }
}

TEST_F(QuizCardControllerTest, EachAnswerSoundsItsOwnClipAtThePressAndATimeOutNone) {
    struct Case {
        int button;  // -1: let the countdown run out
        const char* clip;
    };
    // Answer 1 makes button 0 right and button 1 wrong; the third case presses nothing.
    for (Case c : {Case{0, "sounds/right"}, Case{1, "sounds/miss"}, Case{-1, ""}}) {
        SCOPED_TRACE(c.button);
        Deal(TrueFalse(1));
        // Cleared after Deal, so sounds made while the card comes to the front are not counted.
        AudioDevice::ClearHistory();
        if (c.button >= 0) {
            card->OnClickExampleButton(c.button);
        } else {
            // The full 20 s countdown with two frames to spare.
            Frames(20 * 60 + 2);
        }
        std::vector<std::string> heard;
        for (const PlayedSound& played : AudioDevice::History()) heard.push_back(played.clip);
        // Ticks of the countdown are not the subject here and may come in any number. Comparing
        // the whole remaining list also catches an answer clip played twice.
        std::erase(heard, "sounds/tick");
        EXPECT_EQ(heard, c.clip[0] ? std::vector<std::string>{c.clip} : std::vector<std::string>{})
            << "in the frame of the press, before the result animation";
        // The turn to the result side has to finish before the card is dealt again.
        Frames(3 * 60 + 26);
    }
}

TEST(LifelineRule, RemovesTwoDifferentWrongChoicesAndNeverTheAnswer) {
    for (int answer = 1; answer <= 4; ++answer) {
        std::set<int> keptOverDraws;
        // Besides 0 to 2, one draw for each wrong choice, 3 and -1 check that a draw outside that
        // range still gives a valid pair.
        for (int keep : {0, 1, 2, 3, -1}) {
            const std::array<int, 2> removed = LifelineRemovals(answer, keep);
            SCOPED_TRACE(testing::Message() << "answer " << answer << ", keep " << keep);
            EXPECT_NE(removed[0], removed[1]);
            for (int index : removed) {
                EXPECT_GE(index, 0);
                EXPECT_LE(index, 3);
                // The answer counts from 1 and the removed choices from 0, hence the - 1.
                EXPECT_NE(index, answer - 1);
            }
            // The four indices add up to 6, so taking away both removed ones and the answer leaves
            // the wrong choice that was kept. With answer 2 (index 1) and 0 and 3 removed: 6 - 0 -
            // 3 - 1 = 2.
            keptOverDraws.insert(6 - removed[0] - removed[1] - (answer - 1));
        }
        EXPECT_EQ(keptOverDraws.size(), 3u) << "each wrong choice can be the one kept";
    }
}

TEST_F(QuizCardControllerTest, TheLifelineCostsItsPriceOnceAndSaysSoWithoutEnoughCoins) {
    Quiz four;
    four.type = 2;
    four.question = "Which planet is the largest?";
    four.answer = 2;
    four.e01 = "Saturn";
    four.e02 = "Jupiter";
    four.e03 = "Neptune";
    four.e04 = "Earth";
    // Set before the card is dealt, since the price label is checked right after Deal. The purses
    // of 4 and 12 coins below lie on either side of this price.
    controller->lifelinePrice = 5;
    auto choicesLeft = [&] {
        int shown = 0;
        for (int i = 1; i <= 4; ++i) shown += Shown("Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(i));
        return shown;
    };

    Informations::SetCoins(4);
    Deal(four);
    ASSERT_TRUE(Shown("Quiz Panel/Quiz Area/Lifeline"));
    EXPECT_EQ(At("Quiz Panel/Quiz Area/Lifeline/Price")->GetComponent<TextLabel>()->text, "5");
    // Clicking the button, not calling the handler, also checks that the template wires the two
    // together.
    ButtonAt("Quiz Panel/Quiz Area/Lifeline")->Click();
    EXPECT_EQ(Informations::Coins(), 4) << "too few: nothing charged";
    EXPECT_EQ(choicesLeft(), 4);
    EXPECT_TRUE(Shown("Quiz Panel/Quiz Area/Lifeline Note")) << "and it says so";
    Frames(2 * 60);
    EXPECT_FALSE(Shown("Quiz Panel/Quiz Area/Lifeline Note"));

    Informations::SetCoins(12);
    // Read just before the purchase, to show later that the countdown was neither stopped nor
    // restarted by it.
    const float before = At("Quiz Panel/Quiz Area/Timer")->GetComponent<CountdownRing>()->Elapsed();
    ButtonAt("Quiz Panel/Quiz Area/Lifeline")->Click();
    // 12 coins less the price of 5.
    EXPECT_EQ(Informations::Coins(), 7);
    EXPECT_EQ(choicesLeft(), 2);
    EXPECT_TRUE(Shown("Quiz Panel/Quiz Area/Choice Buttons/Choice 2")) << "the answer stays";
    EXPECT_FALSE(Shown("Quiz Panel/Quiz Area/Lifeline")) << "once per card";
    // The button is hidden by now, so the handler is called directly: it must itself refuse a
    // second use and charge nothing.
    card->OnClickLifeline();
    EXPECT_EQ(Informations::Coins(), 7);
    // Half a second of countdown; the check asks for more than 0.4 s to leave room for rounding.
    Frames(30);
    EXPECT_GT(At("Quiz Panel/Quiz Area/Timer")->GetComponent<CountdownRing>()->Elapsed(), before + 0.4f)
        << "the countdown goes on";

    Deal(TrueFalse(1));
    EXPECT_FALSE(Shown("Quiz Panel/Quiz Area/Lifeline")) << "no lifeline on a true/false quiz";
    // Here too the handler must refuse by itself, with coins enough to pay: 7 against a price of
    // 5.
    card->OnClickLifeline();
    EXPECT_EQ(Informations::Coins(), 7);
}

TEST_F(QuizCardControllerTest, ATimeOutNeverVibratesAndLeadsToTheIncorrectFace) {
    // Vibration is switched on, so the zero at the end comes from the time-out and not from the
    // setting.
    Prefs::SetInt("Vibration", 1);
    // With the 13 frames already run in Deal this is past the 20 s of the countdown.
    Frames(20 * 60);
    EXPECT_TRUE(Shown("Quiz Panel/Result Area")) << "the ring's finish event reached Timeout";
    EXPECT_FALSE(ButtonAt("Quiz Panel/Quiz Area/OX Buttons/O")->IsInteractable());
    Frames(13);
    EXPECT_TRUE(NearColor(panelImage->color, GameCanvasController::kIncorrectColor));
    Frames(3 * 60 + 13);
    EXPECT_TRUE(OnResultSide());
    EXPECT_TRUE(Shown("Next Panel/Incorrect Area"));
    EXPECT_EQ(Device::VibrationCount(), 0);
}

TEST_F(QuizCardControllerTest, AnAnswerOutsideTheButtonsCanOnlyBeWrong) {
    // Answer 3 would be button 2, which a true/false quiz does not have, so neither O nor X can
    // match it.
    Deal(TrueFalse(3));
    AnswerAndTurn(0);
    EXPECT_TRUE(Shown("Next Panel/Incorrect Area"));
}

TEST_F(QuizCardControllerTest, ContinuingWithOneHeartSpendsItAndAsksAgainWithAFullCountdown) {
    // One heart is the smallest amount that allows a retry, and spending it must leave exactly 0.
    Informations::SetHeartAmount(1);
    AnswerAndTurn(1);
    card->OnClickContinueButton();
    EXPECT_FALSE(ButtonAt("Next Panel/Incorrect Area/Finish")->IsInteractable());
    // The heart is taken during its animation, before the card turns back.
    Step(1.0);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    EXPECT_TRUE(OnResultSide()) << "the heart animation plays first (1.9 s)";
    // Adds up to 128 frames since the press: 1.9 s of heart animation and 0.2 s of closing need
    // 127, so the sides have just been exchanged.
    Frames(54 + 14);
    EXPECT_TRUE(Shown("Quiz Panel/Quiz Area"));
    EXPECT_FALSE(Shown("Quiz Panel/Result Area"));
    EXPECT_EQ(At("Quiz Panel/Quiz Area/OX Buttons/X")->GetComponent<Image>()->color, Color::FromRGBA8(242, 242, 242));
    auto* ring = At("Quiz Panel/Quiz Area/Timer")->GetComponent<CountdownRing>();
    EXPECT_TRUE(ring->IsCounting());
    // The first countdown had run before the answer; a small value here, together with the reset
    // button colour, shows a fresh start and not a resumed one.
    EXPECT_LT(ring->Elapsed(), 0.5f);
    // The card opens for another 0.2 s, and the answer buttons are checked only after that.
    Step(0.2);
    EXPECT_TRUE(ButtonAt("Quiz Panel/Quiz Area/OX Buttons/O")->IsInteractable());
}

TEST_F(QuizCardControllerTest, ContinuingWithoutHeartsRefusesAndGivesTheButtonsBack) {
    Informations::SetHeartAmount(0);
    AnswerAndTurn(1);
    EXPECT_TRUE(Shown("Next Panel/Incorrect Area/Continue After Ads"));
    EXPECT_FALSE(Shown("Next Panel/Incorrect Area/Continue"));
    // Called directly, as Continue is hidden without hearts. The buttons go off while the refusal
    // plays.
    card->OnClickContinueButton();
    EXPECT_FALSE(ButtonAt("Next Panel/Incorrect Area/Finish")->IsInteractable());
    // Waits for the buttons to return instead of fixing the length of the refusal; reaching the
    // limit of 300 frames means they never did.
    int frame = FramesUntil([&] { return ButtonAt("Next Panel/Incorrect Area/Finish")->IsInteractable(); }, 300);
    EXPECT_LT(frame, 300);
    EXPECT_TRUE(OnResultSide());
    EXPECT_EQ(Informations::HeartAmount(), 0);
}

TEST_F(QuizCardControllerTest, TheQuitQuestionCancelsBackToTheResultAndConfirmsIntoFinishGame) {
    AnswerAndTurn(1);
    card->OnClickFinishButton();
    ConfirmPopupController* popup = Popup();
    ASSERT_NE(popup, nullptr) << "made under the card's parent";
    EXPECT_EQ(popup->messageText->text, "Do you want to quit?");
    EXPECT_TRUE(popup->cancelButton->ActiveSelf());
    EXPECT_FALSE(ButtonAt("Next Panel/Incorrect Area/Finish")->IsInteractable());
    // The popup gets 0.2 s to open before it is answered, and 0.3 s (19 frames) to close before
    // its effect is checked.
    Frames(13);
    popup->OnClickCancel();
    Frames(19);
    EXPECT_TRUE(ButtonAt("Next Panel/Incorrect Area/Finish")->IsInteractable());
    EXPECT_TRUE(OnResultSide());

    // Changed between two questions on the same card: the text must follow the language at the
    // time the question is asked.
    language->isEnglish = false;
    card->OnClickFinishButton();
    // Looked up again, because the pointer above belongs to the question that was cancelled.
    popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->messageText->text, "Çıkmak mı istiyorsun?");
    // Makes this card the stage's front card, so that ending the game has a card to send away.
    controller->firstQuizCard = card;
    Frames(13);
    popup->OnClickConfirm();
    Frames(19);
    EXPECT_EQ(card->currentPositionType, PositionType::NONE) << "FinishGame sends the card away";
    // The main screen follows a little after the card leaves, and it must be asked for exactly
    // once.
    Frames(25);
    EXPECT_EQ(canvasManager->showMainCalls, 1);
}

TEST_F(QuizCardControllerTest, NextSwitchesTheResultButtonsOffAndStepsTheStage) {
    // The stage is set up by hand with this card in front and a single quiz, which is what Next
    // steps on from.
    controller->firstQuizCard = card;
    controller->quizList = {TrueFalse(1)};
    LogCapture quiet;
    AnswerAndTurn(0);
    card->OnClickNextButton();
    EXPECT_FALSE(ButtonAt("Next Panel/Correct Area/Next")->IsInteractable());
    // No frame runs after the press: the buttons go off and the card gives up its position within
    // the call itself.
    EXPECT_EQ(card->currentPositionType, PositionType::NONE);
}

}  // namespace
}  // namespace qd::stagetest
