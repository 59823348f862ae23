// Buttons, opacity groups, scroll views, animators and localized labels, without a renderer.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/services/Localization.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/LocalizedLabel.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextLabel.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Builds small object trees and reads the widgets' state straight back. Whether a button can be
// used, a group's opacity and a scroll position follow the tree and the sizes as they are when
// asked, so those tests run no frames. Animators and localized labels do their work as the world
// ticks, though a trigger applies its clip's first keys at once.
TEST(ButtonTest, InteractableOnlyWhenActiveAndEveryGroupAboveAllows) {
    World world;
    GameObject* panel = world.CreateObject("Panel");
    auto* group = panel->AddComponent<OpacityGroup>();
    GameObject* object = world.CreateObject("Button", panel);
    auto* image = object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    EXPECT_EQ(button->TintedImage(), image) << "tints its own image unless told otherwise";

    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(button->CurrentTint(), button->normalTint);
    button->pressed = true;
    EXPECT_EQ(button->CurrentTint(), button->pressedTint);
    // The button is still marked as pressed here, so the tint check below also shows that disabled
    // wins over pressed.
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->CurrentTint(), button->disabledTint);
    group->interactable = true;
    // The button's own object stays switched on; an inactive parent is enough to block it.
    panel->SetActive(false);
    EXPECT_FALSE(button->IsInteractable());
    panel->SetActive(true);
    // Everything above the button allows it again, so only its own switch is tested.
    button->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
}

TEST(ButtonTest, ClickRunsListenersInOrderAndSurvivesDestroyingItself) {
    World world;
    auto* button = world.CreateObject("Button")->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    int second = button->AddListener([&] { calls.push_back(2); });
    button->AddListener([&] {
        calls.push_back(3);
        // Destroys the button while Click() is still going through its listeners. The click has to
        // notice this and stop, so the fourth listener is not called.
        world.Destroy(&button->Owner());
    });
    button->AddListener([&] { calls.push_back(4); });
    // Listeners are removed by the number AddListener returned; those left keep their order.
    button->RemoveListener(second);
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 3})) << "nothing runs after the button is gone";
}

TEST(OpacityGroupTest, AlphaMultipliesDownTheTree) {
    World world;
    GameObject* a = world.CreateObject("A");
    a->AddComponent<OpacityGroup>()->alpha = 0.5f;
    GameObject* b = world.CreateObject("B", a);
    GameObject* c = world.CreateObject("C", b);
    c->AddComponent<OpacityGroup>()->alpha = 0.4f;
    // B has no group of its own and takes the 0.5 of A. C multiplies its own in: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(OpacityGroup::EffectiveAlpha(*b), 0.5f);
    EXPECT_FLOAT_EQ(OpacityGroup::EffectiveAlpha(*c), 0.2f);
}

TEST(ScrollViewTest, NormalizedPositionSpansTheContentBeyondTheView) {
    World world;
    GameObject* viewObject = world.CreateObject("View");
    auto* viewRect = viewObject->AddComponent<LayoutRect>();
    viewRect->sizeDelta = {800, 1000};
    auto* view = viewObject->AddComponent<ScrollView>();
    GameObject* contentObject = world.CreateObject("Content", viewObject);
    auto* content = contentObject->AddComponent<LayoutRect>();
    // Anchored and pivoted at the view's top edge, the content is at its top when y is 0, and a
    // growing y moves it up to show what lies below. The anchors span the view's width, so a width
    // delta of 0 means equally wide.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 3000};
    view->content = content;

    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 1.0f) << "starts at the top";
    // The content is 3000 high in a view of 1000, which leaves 2000 to scroll. The position runs
    // from 1 at the top to 0 at the bottom, so 1000 gives 1 - 1000/2000 = 0.5.
    view->ScrollBy(1000);
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 0.5f);
    // Would lead to 6000, but the offset is held at the 2000 there is to scroll.
    view->ScrollBy(5000);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 2000.0f) << "stops at the bottom";
    view->SetNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
    // Now shorter than the view, the content has no range to divide by, and the position is 1 by
    // rule.
    content->sizeDelta = {0, 500};
    view->ScrollBy(100);
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 1.0f) << "content that fits does not move";
}

TEST(ScrollViewTest, AViewGrownWithTheCanvasBringsItsContentBackWithinItsRange) {
    World world;
    GameObject* viewObject = world.CreateObject("View");
    viewObject->AddComponent<LayoutRect>()->Stretch();
    auto* view = viewObject->AddComponent<ScrollView>();
    auto* content = world.CreateObject("Content", viewObject)->AddComponent<LayoutRect>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 3000};
    view->content = content;
    view->SetNormalizedPosition(0.0f);
    // The bottom lies at 3000 minus the view's height, so 1080 means the stretched view is 1920
    // high.
    ASSERT_FLOAT_EQ(content->anchoredPosition.y, 1080.0f);
    // A height of 2700 leaves only 3000 - 2700 = 300 to scroll. If the old offset of 1080 stayed,
    // 780 of the view would be empty below the content. The offset is corrected with no frame in
    // between.
    world.SetCanvasSize({1080, 2700});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.0f) << "the bottom still meets the view's bottom";
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 0.0f);
}

TEST(AnimatorTest, TriggerPlaysTheClipAlongItsKeys) {
    World world;
    GameObject* root = world.CreateObject("Result");
    // The animator sits on the parent, not on the mark, because the mark is switched off when the
    // clip begins and the clip itself has to switch it on.
    auto* animator = root->AddComponent<Animator>();
    GameObject* mark = world.CreateObject("Mark", root);
    auto* rect = mark->AddComponent<LayoutRect>();
    AnimationClip show;
    show.duration = 0.5f;
    // A track holds the path below the animator's object, the property, and keys of time in
    // seconds and value. The scale overshoots to 1.2 halfway and settles at 1.
    show.tracks.push_back({"Mark", "scale", {{0.0f, {0, 0}}, {0.25f, {1.2f, 1.2f}}, {0.5f, {1, 1}}}});
    show.tracks.push_back({"Mark", "active", {{0.0f, {1}}}});
    animator->clips["show"] = show;
    mark->SetActive(false);

    animator->SetTrigger("show");
    // No frame has run: SetTrigger applies the keys at time 0 itself, so the mark does not show
    // for a frame at its old scale.
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(rect->scale, (Vec2{0, 0}));
    // 15 frames are 0.25 s, exactly the middle key.
    for (int i = 0; i < 15; ++i) world.Tick(kFrame);
    EXPECT_NEAR(rect->scale.x, 1.2f, 1e-4);
    // 45 frames are 0.75 s, past the clip's 0.5 s. The last key's value stays when the clip ends.
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_FLOAT_EQ(rect->scale.x, 1.0f);
    EXPECT_FALSE(animator->IsPlaying());

    animator->SetTrigger("missing");  // logged, ignored
    // The name of the last clip remains after it has ended, and an unknown trigger does not
    // replace it.
    EXPECT_EQ(animator->CurrentClip(), "show");
}

using LocalizedLabelTest = WorldTest;

TEST_F(LocalizedLabelTest, FollowsTheLanguage) {
    Localization::SetWordNames({"play"});
    Localization::AddLanguage(10, "Words/English");
    Localization::AddLanguage(37, "Words/Turkish");
    GameObject* o = world.CreateObject("Label");
    auto* text = o->AddComponent<TextLabel>();
    text->text = "authored";
    // The word id is a place in the list given to SetWordNames, so 0 is "play".
    o->AddComponent<LocalizedLabel>()->wordId = 0;
    world.Tick(kFrame);
    EXPECT_EQ(text->text, "authored") << "no language yet: the authored text stays";
    Localization::SetLanguage(10);
    // A change of language reaches the label with the next frame, not inside SetLanguage.
    world.Tick(kFrame);
    EXPECT_EQ(text->text, "Play");
    Localization::SetLanguage(37);
    world.Tick(kFrame);
    EXPECT_EQ(text->text, "Oyna");
}

TEST_F(LocalizedLabelTest, OnAnObjectOfSeveralLabelsFillsTheOneBeforeIt) {
    Localization::SetWordNames({"play"});
    Localization::AddLanguage(10, "Words/English");
    Localization::SetLanguage(10);
    // Number, word and its localized label; then a localized label that comes before any label.
    GameObject* badge = world.CreateObject("Badge");
    auto* number = badge->AddComponent<TextLabel>();
    number->text = "7";
    auto* word = badge->AddComponent<TextLabel>();
    // The word id keeps its default, which finds the only word in the list. The label to fill is
    // the nearest one added before this component, so the number is left alone.
    badge->AddComponent<LocalizedLabel>();
    GameObject* title = world.CreateObject("Title");
    // On an active object the localized label would be live before there was any label beside it
    // to fill.
    title->SetActive(false);  // built whole before it shows, as a scene is
    title->AddComponent<LocalizedLabel>();
    auto* first = title->AddComponent<TextLabel>();
    title->AddComponent<TextLabel>()->text = "kept";
    title->SetActive(true);
    world.Tick(kFrame);
    EXPECT_EQ(number->text, "7");
    EXPECT_EQ(word->text, "Play");
    EXPECT_EQ(first->text, "Play") << "none before it: the first after";
    EXPECT_EQ(title->GetComponent<LocalizedLabel>()->Label(), first);
}

}  // namespace
}  // namespace qd
