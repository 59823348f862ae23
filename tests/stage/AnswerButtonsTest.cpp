// Answer buttons and their choice areas: the three looks, marking one button, switching the group
// and filling the four choice texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "stage/ExampleButtonAreaPanelController.h"
#include "stage/OXButtonAreaPanelController.h"
#include "stage/OXExampleButton.h"
#include "stage/TextExampleButton.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Checks how answer buttons are coloured, locked and labelled, on small button areas built by hand
// and on the true/false buttons of the real templates. A look is a pair of colours, the button's
// image and its foreground, where the foreground is the label of a text button or the mark of a
// true/false button. LookOf reads that pair from either kind, so one set of expected looks serves
// both areas. BuildTextArea or BuildOXArea has to run before a test uses the matching pointer,
// which is null until then.
const Color kDarkBlue = Color::FromRGBA8(44, 55, 89, 255);
const Color kLightGrey = Color::FromRGBA8(242, 242, 242, 255);
const Color kPink = Color::FromRGBA8(242, 68, 149, 255);

// The defaulted comparison demands exactly equal colours in both parts, so a button whose image
// changes but whose foreground does not fails the check.
struct Look {
    Color button;
    Color foreground;
    bool operator==(const Look&) const = default;
};
const Look kNormal{kLightGrey, kDarkBlue};
// A correct answer swaps the two normal colours; a wrong one turns the button pink and uses the
// same light foreground as a correct one.
const Look kCorrect{kDarkBlue, kLightGrey};
const Look kIncorrect{kPink, kLightGrey};

// On the stage screen, whose controller and wrong-answer offer the card templates name.
class AnswerButtonsTest : public stagetest::StageTest {
protected:
    /// A four-choice area as the quiz card's template builds it: each button object carries an
    /// image, a button and the answer-button look, with its label on a child.
    void BuildTextArea() {
        // The batch lives until the function returns, so it spans the wiring of buttons and labels
        // as well as the creation of the objects.
        CreationBatch batch(world);
        GameObject* area = world.CreateObject("Example Button Area");
        textArea = area->AddComponent<ExampleButtonAreaPanelController>();
        for (int i = 0; i < 4; ++i) {
            GameObject* b = world.CreateObject("Button " + std::to_string(i), area);
            b->AddComponent<Image>();
            // The position in this list is the button's index in the tests below, so buttons are
            // added in the order they are made.
            textArea->buttons.emplace_back(b->AddComponent<Button>());
            auto* look = b->AddComponent<TextExampleButton>();
            // The label sits on a child object, which is why reading it back goes through
            // buttonText or a search of the children.
            look->buttonText = world.CreateObject("Label", b)->AddComponent<TextLabel>();
        }
    }
    void BuildOXArea() {
        CreationBatch batch(world);
        GameObject* area = world.CreateObject("OX Button Area");
        oxArea = area->AddComponent<OXButtonAreaPanelController>();
        // The order fixes the indices: O is 0 and X is 1.
        for (const char* name : {"O", "X"}) {
            GameObject* b = world.CreateObject(name, area);
            b->AddComponent<Image>();
            oxArea->buttons.emplace_back(b->AddComponent<Button>());
            auto* look = b->AddComponent<OXExampleButton>();
            look->oxImage = world.CreateObject("Mark", b)->AddComponent<Image>();
        }
    }
    // The button must carry one of the two looks: a text look is tried first, and without it the
    // true/false look is read unchecked.
    static Look LookOf(ButtonAreaPanelController& area, int i) {
        GameObject& b = area.buttons[static_cast<std::size_t>(i)]->Owner();
        Color foreground = b.GetComponent<TextExampleButton>() ? b.GetComponent<TextExampleButton>()->buttonText->color
                                                               : b.GetComponent<OXExampleButton>()->oxImage->color;
        return {b.GetComponent<Image>()->color, foreground};
    }

    ExampleButtonAreaPanelController* textArea = nullptr;
    OXButtonAreaPanelController* oxArea = nullptr;
};

TEST_F(AnswerButtonsTest, MarksOnlyTheChosenButtonInBothVariants) {
    BuildTextArea();
    BuildOXArea();
    for (ButtonAreaPanelController* area :
         {static_cast<ButtonAreaPanelController*>(textArea), static_cast<ButtonAreaPanelController*>(oxArea)}) {
        SCOPED_TRACE(area->Owner().Name());
        const int count = static_cast<int>(area->buttons.size());
        for (int i = 0; i < count; ++i) EXPECT_EQ(LookOf(*area, i), kNormal) << "normal when first shown";
        // The same button is marked wrong and then correct with no reset between, so the second
        // mark has to replace both colours of the first.
        for (bool isCorrect : {false, true}) {
            // The last button is the marked one: index 3 of the four choices and index 1 of the
            // true/false pair. The indices below it must all stay normal.
            const int marked = count - 1;
            area->SetCorrectIncorrectButton(marked, isCorrect);
            EXPECT_EQ(LookOf(*area, marked), isCorrect ? kCorrect : kIncorrect);
            for (int i = 0; i < marked; ++i) EXPECT_EQ(LookOf(*area, i), kNormal) << "a wrong answer reveals nothing";
        }
    }
}

TEST_F(AnswerButtonsTest, TheAuthoredTrueFalseButtonsRecolourEveryPartOfTheirMarkAndTheirWord) {
    // These templates are authored separately, so each one is loaded to prove that its buttons are
    // wired to the true/false look.
    for (const char* tmpl : {"templates/QuizCard", "templates/QuizDescriptionCard", "templates/QuizBox"}) {
        SCOPED_TRACE(tmpl);
        std::string error;
        GameObject* card = SceneLoader::Instantiate(world, tmpl, nullptr, error);
        ASSERT_NE(card, nullptr) << error;
        // The first true/false area found under the card is the one tested; its place inside the
        // template does not matter.
        auto* area = card->GetComponentInChildren<OXButtonAreaPanelController>();
        ASSERT_NE(area, nullptr);
        for (int i = 0; i < 2; ++i) {
            GameObject& b = area->buttons[static_cast<std::size_t>(i)]->Owner();
            auto* look = b.GetComponent<OXExampleButton>();
            ASSERT_NE(look, nullptr) << b.Name() << " carries the true/false look";
            EXPECT_EQ(b.GetComponent<TextExampleButton>(), nullptr) << b.Name();
            ASSERT_TRUE(look->labelText) << b.Name() << " is labelled";
            look->SetCorrect();
            // The mark may consist of several images. The parent image, the word beside it and the
            // mark's direct children are gathered, and each must take the light foreground of the
            // correct look. A child of the mark without an image would break this walk.
            std::vector<Color> parts{look->oxImage->color, look->labelText->color};
            look->oxImage->Owner().ForEachChild(
                [&](GameObject& part) { parts.push_back(part.GetComponent<Image>()->color); });
            for (const Color& c : parts) EXPECT_EQ(c, kLightGrey) << b.Name();
        }
        world.Destroy(card);
    }
}

TEST_F(AnswerButtonsTest, ShowingTheAreaAgainRestoresTheNormalLook) {
    BuildTextArea();
    // Two buttons are marked, one wrong and one correct, so the reset has to undo both marks and
    // reach more than the button marked last.
    textArea->SetCorrectIncorrectButton(2, false);
    textArea->SetCorrectIncorrectButton(0, true);
    // Nothing calls a reset here: switching the area off and on again must be enough, which is
    // what lets a reused card start with unmarked buttons.
    textArea->Owner().SetActive(false);
    textArea->Owner().SetActive(true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LookOf(*textArea, i), kNormal);
}

TEST_F(AnswerButtonsTest, SwitchingTheGroupLeavesTheLooksAlone) {
    BuildTextArea();
    textArea->SetCorrectIncorrectButton(1, false);
    // Locking the group changes whether buttons can be pressed, not how they look. The looks are
    // read after both switches, so a repaint in either direction would be caught.
    textArea->SetInteractableButtons(false);
    for (const Ref<Button>& b : textArea->buttons) EXPECT_FALSE(b->interactable);
    textArea->SetInteractableButtons(true);
    for (const Ref<Button>& b : textArea->buttons) EXPECT_TRUE(b->interactable);
    EXPECT_EQ(LookOf(*textArea, 1), kIncorrect);
    EXPECT_EQ(LookOf(*textArea, 0), kNormal);
}

TEST_F(AnswerButtonsTest, SetExamplesFillsTheFourLabelsInOrderAndAnAbsentTextEmpty) {
    BuildTextArea();
    // Text left from an earlier quiz is put on the third label, whose choice stays unset below.
    // Skipping absent choices would leave "stale" there.
    textArea->buttons[2]->Owner().GetComponentInChildren<TextLabel>()->text = "stale";
    Quiz quiz;
    quiz.type = 2;
    quiz.e01 = "Ankara";
    quiz.e02 = "İstanbul";
    quiz.e04 = "İzmir";
    textArea->SetExamples(quiz);
    std::vector<std::string> shown;
    for (const Ref<Button>& b : textArea->buttons)
        shown.push_back(b->Owner().GetComponentInChildren<TextLabel>()->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Ankara", "İstanbul", "", "İzmir"}));
}

TEST_F(AnswerButtonsTest, AnIndexOutsideTheAreaIsLoggedAndChangesNothing) {
    BuildOXArea();
    LogCapture log;
    // The pair has indices 0 and 1, so 2 is the first one past the end and -1 lies just before the
    // start. Both must be refused before a button is looked up.
    oxArea->SetCorrectIncorrectButton(2, true);
    oxArea->SetCorrectIncorrectButton(-1, false);
    EXPECT_TRUE(log.HasError("no answer button 2"));
    EXPECT_TRUE(log.HasError("no answer button -1"));
    EXPECT_EQ(LookOf(*oxArea, 0), kNormal);
    EXPECT_EQ(LookOf(*oxArea, 1), kNormal);
}

}  // namespace
}  // namespace qd
