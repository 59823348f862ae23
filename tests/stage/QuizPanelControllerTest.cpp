// The quiz panel in simulated time (one frame 1/60 s), built from scene data the way the quiz
// card's template holds it: choosing the choice area, the countdown, and the three results with
// their marks, exclamations and flashes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/ChangeLanguage.h"
#include "content/WordIDs.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/LayoutRect.h"
#include "stage/ExampleButtonAreaPanelController.h"
#include "stage/OXButtonAreaPanelController.h"
#include "stage/QuizPanelController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

using ResultType = QuizPanelController::ResultType;

// Loads a quiz panel from scene text into a simulated world, deals quizzes to it and checks the
// object tree after a chosen number of frames. The helpers build the scene as JSON, with a
// button's look deciding both its label component and the field that points to it. Each test deals
// a quiz, usually passes a result to ShowResult, then ticks frames to the moment it checks. No
// test lets the panel judge an answer, so the result is always the test's own choice. The panel,
// its ring and the finish count are shared within a test, and the count runs on across deals.
std::string AnswerButton(const std::string& name, const std::string& look) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image"}, {"type": "Button"}, {"type": ")" + look +
           R"(", )" + (look == "TextExampleButton" ? R"("buttonText": "Label")" : R"("oxImage": "Label")") +
           R"(}], "children": [{"name": "Label", "components": [{"type": )" +
           (look == "TextExampleButton" ? R"("Text")" : R"("Image")") + "}]}]}";
}

// The panel starts inactive, so the tick in SetUp reaches the language object while the panel
// waits for its first deal. The references in the controller are paths below the panel, so
// renaming a child means changing its reference and the paths in the tests too.
std::string PanelScene() {
    // Both marks use this one clip, growing from scale 0 to 1 in half a second. The result test
    // looks for it by its name, "show".
    const std::string mark = R"("components": [{"type": "Animator", "clips": {"show": {"duration": 0.5, "tracks": [
        {"path": "", "property": "scale", "keys": [[0, 0, 0], [0.5, 1, 1]]}]}}}])";
    return R"({"objects": [
      {"name": "Language", "components": [{"type": "ChangeLanguage"}]},
      {"name": "Panel", "active": false,
       "components": [{"type": "QuizPanelController", "quizArea": "Quiz", "resultArea": "Result",
          "exampleButtonArea": "Quiz/Examples", "oxButtonArea": "Quiz/OX", "timer": "Quiz/Ring",
          "quizSequenceText": "Quiz/Number", "quizText": "Quiz/Question",
          "correctAnimator": "Result/Correct", "incorrectAnimator": "Result/Incorrect",
          "resultText": "Result/Exclamation", "pangEffectImage": "Result/Pang",
          "quizCardEffectImage": "Result/Card Flash"}],
       "children": [
         {"name": "Quiz", "children": [
            {"name": "Number", "components": [{"type": "Text"}]},
            {"name": "Question", "components": [{"type": "Text"}]},
            {"name": "Ring", "components": [{"type": "Image", "shape": "RADIAL_FILL"},
               {"type": "CountdownRing", "duration": 20}],
             "children": [{"name": "Seconds", "components": [{"type": "Text"}]}]},
            {"name": "OX", "components": [{"type": "OXButtonAreaPanelController", "buttons": ["O", "X"]}],
             "children": [)" +
           AnswerButton("O", "OXExampleButton") + "," + AnswerButton("X", "OXExampleButton") + R"(]},
            {"name": "Examples", "components": [{"type": "ExampleButtonAreaPanelController",
               "buttons": ["E1", "E2", "E3", "E4"]}],
             "children": [)" +
           AnswerButton("E1", "TextExampleButton") + "," + AnswerButton("E2", "TextExampleButton") + "," +
           AnswerButton("E3", "TextExampleButton") + "," + AnswerButton("E4", "TextExampleButton") + R"(]}]},
         {"name": "Result", "children": [
            {"name": "Correct", )" +
           mark + R"(},
            {"name": "Incorrect", )" +
           mark + R"(},
            {"name": "Exclamation", "components": [{"type": "Text"}]},
            {"name": "Pang", "components": [{"type": "Image"}]},
            {"name": "Card Flash", "components": [{"type": "Image"}]}]}]}]})";
}

// Type 1 selects the O and X area.
Quiz TrueFalse() {
    Quiz q;
    q.type = 1;
    q.question = "The sun is a star.";
    q.answer = 1;
    return q;
}

// Type 2 selects the area with four choices, and e01 to e04 go to the labels E1 to E4 in that
// order.
Quiz FourChoices() {
    Quiz q;
    q.type = 2;
    q.question = "Capital of Türkiye?";
    q.answer = 1;
    q.e01 = "Ankara";
    q.e02 = "Bursa";
    q.e03 = "Konya";
    q.e04 = "Izmir";
    return q;
}

class QuizPanelControllerTest : public WorldTest {
protected:
    void SetUp() override {
        // Exclamations are picked from lists, so a fixed seed makes a failing run repeatable.
        Random::Seed(7);
        std::string error;
        // A fatal failure here keeps the test body from running with null pointers.
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, PanelScene(), "panel.json", error)) << error;
        world.Tick(kFrame);  // the language switch reads its saved value at its start step
        panel = world.Find("/Panel")->GetComponent<QuizPanelController>();
        ring = panel->timer.Get();
        // Added once per test, not per deal, so the count tells whether any showing so far ran
        // out.
        ring->AddFinishListener([this] { ++finishes; });
    }
    /// What the card does when it deals the quiz.
    void Deal(const Quiz& quiz, int place = 0) {
        // Switching off first makes every deal a real activation, even when the panel is still
        // showing the previous quiz or result. The quiz is set only once the panel is active.
        panel->Owner().SetActive(false);
        panel->Owner().SetActive(true);
        panel->SetQuiz(quiz, place);
        panel->SetInteractableButtons(true);
    }
    // The path is relative to the panel and must name an object in the scene, because the result
    // is dereferenced at once.
    GameObject& At(const std::string& path) { return *world.Find("/Panel/" + path); }
    Image& ImageAt(const std::string& path) { return *At(path).GetComponent<Image>(); }
    float ScaleAt(const std::string& path) { return At(path).GetComponent<LayoutRect>()->scale.x; }
    TextLabel& Exclamation() { return *panel->resultText; }

    QuizPanelController* panel = nullptr;
    CountdownRing* ring = nullptr;
    int finishes = 0;
};

TEST_F(QuizPanelControllerTest, SetQuizShowsTheNumberQuestionAndTheAreaOfItsType) {
    Deal(TrueFalse(), 0);
    EXPECT_TRUE(At("Quiz").ActiveSelf());
    EXPECT_FALSE(At("Result").ActiveSelf());
    EXPECT_EQ(panel->quizSequenceText->text, "1");
    EXPECT_EQ(panel->quizText->text, "The sun is a star.");
    EXPECT_TRUE(At("Quiz/OX").ActiveSelf());
    EXPECT_FALSE(At("Quiz/Examples").ActiveSelf());
    EXPECT_EQ(panel->buttonAreaPanelController.Get(), At("Quiz/OX").GetComponent<OXButtonAreaPanelController>());
    EXPECT_TRUE(ring->IsCounting());

    // The second deal on the same panel must undo the first one's choice of area. The place counts
    // from zero and is shown from one, so 3 reads "4".
    Deal(FourChoices(), 3);
    EXPECT_EQ(panel->quizSequenceText->text, "4");
    EXPECT_FALSE(At("Quiz/OX").ActiveSelf());
    EXPECT_TRUE(At("Quiz/Examples").ActiveSelf());
    EXPECT_EQ(panel->buttonAreaPanelController.Get(),
              At("Quiz/Examples").GetComponent<ExampleButtonAreaPanelController>());
    EXPECT_EQ(At("Quiz/Examples/E3/Label").GetComponent<TextLabel>()->text, "Konya");

    // The forwarding reaches the current area only.
    panel->SetInteractableButtons(false);
    EXPECT_FALSE(At("Quiz/Examples/E1").GetComponent<Button>()->interactable);
    // The O button was made interactable by the first deal and must not be touched while its area
    // is not the current one.
    EXPECT_TRUE(At("Quiz/OX/O").GetComponent<Button>()->interactable);
    panel->SetCorrectIncorrectButton(1, false);
    // The button index counts from zero, so 1 is E2, here painted in the colour of a wrong answer.
    EXPECT_EQ(ImageAt("Quiz/Examples/E2").color, Color::FromRGBA8(242, 68, 149, 255));
}

TEST_F(QuizPanelControllerTest, AQuizOfAnotherTypeShowsNoAreaAndTheForwardingIsHarmless) {
    Quiz odd = TrueFalse();
    odd.type = 3;
    // The capture has to exist before the deal, since the error is logged while the quiz is being
    // set.
    LogCapture log;
    Deal(odd);
    EXPECT_FALSE(At("Quiz/OX").ActiveSelf());
    EXPECT_FALSE(At("Quiz/Examples").ActiveSelf());
    EXPECT_FALSE(panel->buttonAreaPanelController);
    EXPECT_TRUE(log.HasError("quiz type 3"));
    // With no current area these calls have nothing to reach and must simply return, while
    // ShowResult still opens the result area.
    panel->SetInteractableButtons(false);
    panel->SetCorrectIncorrectButton(0, true);
    panel->ShowResult(ResultType::INCORRECT);
    EXPECT_TRUE(At("Result").ActiveSelf());
}

TEST_F(QuizPanelControllerTest, EachResultPlaysItsMarkAndRevealsAnExclamationOfItsListAfterHalfASecond) {
    struct Case {
        ResultType type;
        const char* mark;
        const char* otherMark;
        std::vector<std::string> list;
    };
    const std::vector<Case> cases{
        {ResultType::CORRECT,
         "Result/Correct",
         "Result/Incorrect",
         {"UNBELIEVABLE", "CORRECT", "GREAT", "WOW", "BRILLIANT"}},
        {ResultType::INCORRECT, "Result/Incorrect", "Result/Correct", {"OMG", "INCORRECT"}},
        {ResultType::TIMEOUT, "Result/Incorrect", "Result/Correct", {"TIME'S UP", "OUT OF TIME", "TOO LATE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Deal(FourChoices());
        EXPECT_FALSE(At(c.mark).ActiveSelf()) << "marks wait for a result";
        // Lets the countdown run for a while, so that the zero checked below proves a reset and
        // not a ring that never moved.
        Step(5.0);
        panel->SetInteractableButtons(false);
        panel->ShowResult(c.type);
        EXPECT_FALSE(At("Quiz").ActiveSelf());
        EXPECT_TRUE(At("Result").ActiveSelf());
        EXPECT_TRUE(At(c.mark).ActiveSelf());
        EXPECT_EQ(At(c.mark).GetComponent<Animator>()->CurrentClip(), "show");
        EXPECT_FALSE(At(c.otherMark).ActiveSelf());
        EXPECT_FALSE(ring->IsCounting());
        EXPECT_EQ(ring->Elapsed(), 0.0f);

        // The same label serves all three cases, so the text left by the previous one must be gone
        // by now, or the count would be 0 instead of about 30 frames.
        int revealed = FramesUntil([&] { return !Exclamation().text.empty(); });
        EXPECT_NEAR(revealed, 30, 1);
        EXPECT_NE(std::find(c.list.begin(), c.list.end(), Exclamation().text), c.list.end()) << Exclamation().text;
        EXPECT_LT(Exclamation().reveal, 0.1f) << "typed out, not shown whole";
        Step(0.5);
        EXPECT_LT(Exclamation().reveal, 1.0f);
        // With the 30 frames before, this makes 61 since the text appeared, one more than a full
        // second, which leaves room for rounding in the summed frame times.
        Frames(31);
        EXPECT_EQ(Exclamation().reveal, 1.0f);
    }
}

TEST_F(QuizPanelControllerTest, OnlyACorrectResultFlashesAndBothFlashesEndInvisibleAtScaleOne) {
    Deal(TrueFalse());
    Frames(1);
    EXPECT_EQ(ImageAt("Result/Pang").color.a, 0.0f);
    EXPECT_EQ(ImageAt("Result/Card Flash").color.a, 0.0f);

    // A wrong answer goes first, so the images are checked while no flash has ever run on them.
    panel->ShowResult(ResultType::INCORRECT);
    Step(0.5);
    EXPECT_EQ(ImageAt("Result/Pang").color.a, 0.0f);
    EXPECT_EQ(ImageAt("Result/Card Flash").color.a, 0.0f);

    Deal(TrueFalse());
    panel->ShowResult(ResultType::CORRECT);
    Frames(1);
    EXPECT_EQ(ImageAt("Result/Pang").color.a, 1.0f);
    EXPECT_EQ(ImageAt("Result/Card Flash").color.a, 1.0f) << "the zero-length fade lands first";
    Step(0.5);
    // Half way through its second the card flash has grown and is mostly faded, while the pang
    // still holds its full size.
    EXPECT_GT(ScaleAt("Result/Card Flash"), 1.1f);
    EXPECT_LT(ImageAt("Result/Card Flash").color.a, 0.5f);
    EXPECT_EQ(ScaleAt("Result/Pang"), 1.0f);
    Frames(31);  // 1 s: the card flash is done, the pang shrinks next
    EXPECT_EQ(ScaleAt("Result/Card Flash"), 1.0f);
    EXPECT_EQ(ImageAt("Result/Card Flash").color.a, 0.0f);
    Step(0.5);
    // At about 1.5 s the pang is shrinking but still opaque, so its fade comes only at the end.
    EXPECT_LT(ScaleAt("Result/Pang"), 0.9f);
    EXPECT_EQ(ImageAt("Result/Pang").color.a, 1.0f);
    int gone = FramesUntil([&] { return ImageAt("Result/Pang").color.a == 0.0f; });
    // The frames ticked so far are 1 + 30 + 31 + 30 = 92. Two seconds are 120 frames, plus the
    // first one, so the pang should vanish about 29 frames later.
    EXPECT_NEAR(92 + gone, 121, 3) << "2 s in all";
    Frames(2);
    EXPECT_EQ(ScaleAt("Result/Pang"), 1.0f);
}

TEST_F(QuizPanelControllerTest, NoFinishEventFollowsAJudgedAnswerButTheNextShowingCountsAgain) {
    Deal(TrueFalse());
    Step(15.0);
    panel->ShowResult(ResultType::CORRECT);
    // 15 s and 25 s together are twice the ring's 20 s, so a countdown left running would have
    // finished here.
    Step(25.0);
    EXPECT_EQ(finishes, 0);

    Deal(TrueFalse());
    // 20 s are 1200 frames: 1199 stop just short of the end, and two more pass it. Time kept from
    // the first showing would finish much earlier.
    Frames(1199);
    EXPECT_EQ(finishes, 0) << "the whole 20 s again";
    Frames(2);
    EXPECT_EQ(finishes, 1);
}

TEST_F(QuizPanelControllerTest, ExclamationsFollowTheLanguageOfTheLastShowing) {
    Deal(TrueFalse());
    // Switching between the deal and the result shows that the lists are filled when the panel is
    // shown. This result still speaks English, and the next deal brings the Turkish lists.
    ChangeLanguage::ins->ChangelanguagetoTurk();
    panel->ShowResult(ResultType::INCORRECT);
    Frames(31);
    EXPECT_TRUE(Exclamation().text == "OMG" || Exclamation().text == "INCORRECT") << Exclamation().text;

    Deal(TrueFalse());
    EXPECT_EQ(panel->correctMessages, (std::vector<std::string>{"INANILMAZ", "DOĞRU", "HARİKA", "VAY", "Vay canına"}));
    EXPECT_EQ(panel->incorrectMessages, (std::vector<std::string>{"AMAN TANRIM", "YANLIŞ"}));
    EXPECT_EQ(panel->timesupMessages, (std::vector<std::string>{"SÜRE DOLDU", "SÜRE BİTTİ", "ÇOK GEÇ"}));
    panel->ShowResult(ResultType::TIMEOUT);
    // One frame more than the half second before an exclamation appears.
    Frames(31);
    const auto& list = panel->timesupMessages;
    EXPECT_NE(std::find(list.begin(), list.end(), Exclamation().text), list.end()) << Exclamation().text;
}

}  // namespace
}  // namespace qd
