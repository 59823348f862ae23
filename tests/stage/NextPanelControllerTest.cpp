// The result panel built from scene data with the real heart counter template: blank until
// SetPanel, the correct face, and the incorrect face with its hearts, gauge, message and buttons.

#include <gtest/gtest.h>

#include <string>

#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/LayoutRect.h"
#include "stage/NextPanelController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Component fields name their targets by path from the panel, so "Correct/Next" is
// /Panel/Correct/Next. The panel loads inactive, and the gauge fill starts at 0.7, a value no test
// expects as a result: a gauge still at 0.7 was not touched, one at 0 was emptied.
const char* const kScene = R"({"objects": [
  {"name": "Language", "components": [{"type": "ChangeLanguage"}]},
  {"name": "Panel", "active": false,
   "components": [{"type": "NextPanelController", "correctArea": "Correct", "incorrectArea": "Incorrect",
      "buttons": ["Correct/Next", "Incorrect/Continue", "Incorrect/Ads", "Incorrect/Finish"],
      "continueButton": "Incorrect/Continue", "continueAfterAdsButton": "Incorrect/Ads",
      "descriptionText": "Correct/Description", "heart": "Incorrect/Hearts", "guageImage": "Incorrect/Gauge/Fill",
      "levelUpMessageText": "Incorrect/Message"}],
   "children": [
     {"name": "Correct", "children": [
        {"name": "Description", "components": [{"type": "Text"}]},
        {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]}]},
     {"name": "Incorrect", "children": [
        {"name": "Hearts", "template": "templates/HeartCounter", "rect": {"pos": [0, 300], "size": [135, 64]}},
        {"name": "Gauge", "rect": {"size": [800, 40]}, "children": [
           {"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [0.7, 1]}, "components": [{"type": "Image"}]}]},
        {"name": "Message", "components": [{"type": "Text"}]},
        {"name": "Continue", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Ads", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Finish", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})";

class NextPanelControllerTest : public WorldTest {
protected:
    // A scene that fails to parse ends the set-up here with the loader's message, before the
    // lookup below can dereference a missing panel. One frame runs after loading, so the tests
    // begin on a world that has already ticked.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, kScene, "result.json", error)) << error;
        world.Tick(kFrame);
        panel = world.Find("/Panel")->GetComponent<NextPanelController>();
    }
    /// What the card does when it turns over to this side.
    void TurnOver(int place, int quizzes, const std::string& description = "Because.") {
        // The panel is switched on before it gets its data, since the scene loads it inactive and
        // some tests switch it off between rounds. The place counts from 0: place 1 of 4 means one
        // quiz lies before this one.
        panel->Owner().SetActive(true);
        panel->SetDescription(description, place, quizzes);
    }
    // The path must exist, as the result is dereferenced unchecked. Objects that are switched off
    // are found too, which the checks on hidden faces rely on.
    GameObject& At(const std::string& path) { return *world.Find("/Panel/" + path); }
    // The filled share is the fill's right anchor, a fraction of the gauge's width: anchorMax.x of
    // 0.25 is a quarter full.
    LayoutRect& Gauge() { return *At("Incorrect/Gauge/Fill").GetComponent<LayoutRect>(); }
    std::string Message() { return At("Incorrect/Message").GetComponent<TextLabel>()->text; }

    NextPanelController* panel = nullptr;
};

TEST_F(NextPanelControllerTest, ShowsNoFaceUntilSetPanel) {
    TurnOver(0, 3);
    // A few frames pass so that a face switched on by a later update would also be caught, not
    // just one shown by SetDescription itself.
    Frames(5);
    EXPECT_FALSE(At("Correct").ActiveSelf());
    EXPECT_FALSE(At("Incorrect").ActiveSelf());
}

TEST_F(NextPanelControllerTest, CorrectFaceShowsTheDescriptionAndLeavesTheIncorrectFaceAlone) {
    TurnOver(1, 4, "The sun is a G-type star.");
    // The buttons are switched off first, so the check on Next below proves that SetPanel makes
    // them usable again.
    panel->SetInteractableButtons(false);
    panel->SetPanel(true);
    EXPECT_TRUE(At("Correct").ActiveSelf());
    EXPECT_FALSE(At("Incorrect").ActiveSelf());
    EXPECT_EQ(At("Correct/Description").GetComponent<TextLabel>()->text, "The sun is a G-type star.");
    EXPECT_TRUE(At("Correct/Next").GetComponent<Button>()->interactable);
    // Longer than the one-second growth of the gauge, so an animation wrongly started on the
    // hidden face would have moved the fill away from 0.7.
    Frames(70);
    EXPECT_EQ(Gauge().anchorMax, (Vec2{0.7f, 1.0f}));
    EXPECT_EQ(Message(), "");
    EXPECT_FALSE(At("Incorrect/Hearts").ActiveSelf());
}

TEST_F(NextPanelControllerTest, IncorrectFaceShowsHeartsAndOffersContinueOnlyWithAHeartLeft) {
    struct Case {
        int hearts;
        bool continueShown;
    };
    // Zero and one are the two sides of the rule: with no heart the ads button takes the place of
    // Continue, and from one heart on Continue is back.
    for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(c.hearts);
        Informations::SetHeartAmount(c.hearts);
        TurnOver(0, 1);
        panel->SetInteractableButtons(false);
        panel->SetPanel(false);
        EXPECT_FALSE(At("Correct").ActiveSelf());
        EXPECT_TRUE(At("Incorrect").ActiveSelf());
        EXPECT_EQ(At("Incorrect/Continue").ActiveSelf(), c.continueShown);
        EXPECT_EQ(At("Incorrect/Ads").ActiveSelf(), !c.continueShown);
        EXPECT_TRUE(At("Incorrect/Finish").GetComponent<Button>()->interactable);
        auto* heart = At("Incorrect/Hearts").GetComponent<Heart>();
        EXPECT_TRUE(heart->Owner().ActiveSelf());
        // No frame has run since SetPanel, so a counter that faded in would still be below full
        // opacity here.
        EXPECT_EQ(heart->Owner().GetComponent<OpacityGroup>()->alpha, 1.0f) << "shown at once";
        EXPECT_EQ(heart->heartText->text, std::to_string(c.hearts));
        panel->Owner().SetActive(false);
    }
}

TEST_F(NextPanelControllerTest, GaugeGrowsFromEmptyToTheShareBeforeThisQuizOverOneSecond) {
    TurnOver(1, 4);
    panel->SetPanel(false);
    EXPECT_EQ(Gauge().anchorMax, (Vec2{0.0f, 1.0f})) << "emptied at once";
    // Half way through the second, plus the frame in which the tween starts. The target is 1 / 4 =
    // 0.25, so the fill must lie strictly between 0 and that.
    Frames(31);
    EXPECT_GT(Gauge().anchorMax.x, 0.0f);
    EXPECT_LT(Gauge().anchorMax.x, 0.25f);
    Step(0.5);
    EXPECT_EQ(Gauge().anchorMax, (Vec2{0.25f, 1.0f}));
    // The count includes the quiz just missed: 4 quizzes less the 1 before it leaves 3.
    EXPECT_EQ(Message(), "You have to solve 3 quizzes\nto level up.");

    // The one quiz of a one-quiz stage: nothing lies before it.
    panel->Owner().SetActive(false);
    // Place 0 of 1 gives a share of 0 / 1 = 0, so the gauge must drop from the 0.25 of the last
    // round and stay empty. The count is 1 - 0 = 1, which also checks the singular "quiz".
    TurnOver(0, 1);
    panel->SetPanel(false);
    Frames(61);
    EXPECT_EQ(Gauge().anchorMax, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(Message(), "You have to solve 1 quiz\nto level up.");
}

TEST_F(NextPanelControllerTest, MessageUsesTheLanguageCurrentAtSetPanel) {
    TurnOver(2, 5);
    // The switch comes after SetDescription and before SetPanel, so a message composed too early
    // would still be English. The number is 5 - 2 = 3.
    ChangeLanguage::ins->ChangelanguagetoTurk();
    panel->SetPanel(false);
    EXPECT_EQ(Message(), "Seviye atlamak için 3 sınav\nçözmen gerekiyor.");
}

TEST_F(NextPanelControllerTest, SpendAndRefusalGoThroughThePanelsHeartCounter) {
    TurnOver(0, 2);
    panel->SetPanel(false);
    int spent = 0;
    int refused = 0;
    panel->SetSubtractHeart([&] { ++spent; });
    // Time for the whole spending animation; the callback must have come once by its end. No
    // amount is set in this test, so the 2 expected below rests on a start of three hearts.
    Frames(125);
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(Informations::HeartAmount(), 2);
    // Two hearts are left, yet the refusal plays: the panel does not weigh the amount here, the
    // caller chooses which of the two to call. A refusal must leave the hearts as they are.
    panel->SetNotEnough([&] { ++refused; });
    Frames(65);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Informations::HeartAmount(), 2);
}

}  // namespace
}  // namespace qd
