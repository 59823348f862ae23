// Pointer and key input on worlds built in code: what a press lands on, when a click fires, what
// covers or disables a button, scroll view drags and the wheel, and the key handler chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/ScrollView.h"

namespace qd {
namespace {

// Builds small object trees in a world and checks how the router turns queued pointer, wheel and
// key events into clicks, scrolling and handler calls. The helpers place boxes and counting
// buttons at known coordinates, then queue an event and process it at once, so a test can read its
// counters right after. World, router and canvas are members, so each test starts from a fresh
// tree. ScrollInputTest adds a clipped view with overlong content, and KeyInputTest adds a journal
// of handler calls, whose registrations live outside the world and have to be removed after each
// test.
class InputRouterTest : public testing::Test {
protected:
    /// An object at canvas-style coordinates inside `parent`'s rectangle (lower-left x, y, size).
    GameObject* Box(GameObject* parent, std::string name, Rect r, bool image = true) {
        GameObject* o = world.CreateObject(std::move(name), parent);
        auto* rect = o->AddComponent<LayoutRect>();
        // Both anchors share one point, so sizeDelta is the whole size rather than an addition to
        // the parent's. With the pivot in the same corner, anchoredPosition is simply the box's
        // lower-left corner.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->anchoredPosition = {r.x, r.y};
        rect->sizeDelta = {r.w, r.h};
        if (image) o->AddComponent<Image>();
        return o;
    }
    /// A button that counts its clicks.
    GameObject* CountingButton(GameObject* parent, std::string name, Rect r, int& clicks) {
        GameObject* o = Box(parent, std::move(name), r);
        // The listener holds a reference to the caller's counter, so the counter has to outlive
        // every press sent to this button. The image that Box adds is what gives the button an
        // area to hit.
        o->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
        return o;
    }
    void Send(InputEvent::Kind kind, Vec2 p) {
        // The third field carries wheel notches and the fourth the key name, so both stay empty
        // for pointer events.
        input.Queue({kind, p, 0, {}});
        input.Process();
    }
    void Tap(Vec2 p) {
        Send(InputEvent::Kind::POINTER_DOWN, p);
        Send(InputEvent::Kind::POINTER_UP, p);
    }
    void Wheel(Vec2 p, float notches) {
        input.Queue({InputEvent::Kind::WHEEL, p, notches, {}});
        input.Process();
    }

    World world;
    // Members are built in declaration order: the router needs the world and the canvas is created
    // in it, so world has to stay first.
    InputRouter input{world};
    GameObject* canvas = world.CreateObject("Canvas");  // no rect: the whole 1080 x 1920 canvas
};

TEST_F(InputRouterTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    int okClicks = 0, cancelClicks = 0;
    GameObject* ok = CountingButton(canvas, "Ok", {100, 100, 300, 100}, okClicks);
    CountingButton(canvas, "Cancel", {600, 100, 300, 100}, cancelClicks);
    Button* okButton = ok->GetComponent<Button>();

    struct Case {
        const char* what;
        std::vector<Vec2> moves;  // after the press at the Ok button, before the release
        Vec2 release;
        int okClicks;
    };
    // Ok covers x 100..400 and y 100..200, Cancel x 600..900 at the same height. So (350, 120) and
    // (260, 140) are on Ok, (750, 150) is on Cancel, and (250, 600) is above both.
    const Case cases[] = {
        {"released where pressed", {}, {250, 150}, 1},
        {"released elsewhere on the same button", {{350, 120}}, {350, 120}, 1},
        {"released on empty canvas", {{250, 600}}, {250, 600}, 0},
        {"released on another button", {{750, 150}}, {750, 150}, 0},
        {"dragged off and back before the release", {{250, 600}, {260, 140}}, {260, 140}, 1},
    };
    for (const Case& c : cases) {
        // Both counters start again at zero, so a case's expected count does not depend on the
        // cases before it.
        okClicks = cancelClicks = 0;
        Send(InputEvent::Kind::POINTER_DOWN, {250, 150});
        EXPECT_TRUE(okButton->pressed) << c.what;
        for (Vec2 m : c.moves) {
            Send(InputEvent::Kind::POINTER_MOVE, m);
            // The expected state is taken from the hit test instead of the table. Comparing with
            // ok directly works because this button has no children that could be hit in its
            // place.
            EXPECT_EQ(okButton->pressed, ok == input.HitTest(m)) << c.what << ": pressed only while over the button";
        }
        Send(InputEvent::Kind::POINTER_UP, c.release);
        EXPECT_EQ(okClicks, c.okClicks) << c.what;
        EXPECT_EQ(cancelClicks, 0) << c.what << ": a release alone is no click";
        EXPECT_FALSE(okButton->pressed) << c.what;
    }

    // Events wait in the queue until the input phase.
    okClicks = 0;
    // Queued directly rather than through Tap, which would process the events at once. The count
    // has to stay 0 until Tick runs the input phase, and one phase then handles both press and
    // release.
    input.Queue({InputEvent::Kind::POINTER_DOWN, {250, 150}, 0, {}});
    input.Queue({InputEvent::Kind::POINTER_UP, {250, 150}, 0, {}});
    EXPECT_EQ(okClicks, 0);
    world.SetInputPhase([this] { input.Process(); });
    world.Tick(1.0 / 60);
    EXPECT_EQ(okClicks, 1);
}

TEST_F(InputRouterTest, PressesGoToTheNearestButtonAboveTheTopmostImage) {
    int clicks = 0;
    GameObject* button = CountingButton(canvas, "Play", {100, 100, 400, 200}, clicks);
    // The label covers canvas x 150..450 and y 150..250, so the tap at (250, 200) hits it first.
    // It has no button of its own, so the press climbs to its parent, Play.
    GameObject* label = Box(button, "Label", {50, 50, 300, 100});  // drawn over the button, part of it
    EXPECT_EQ(input.HitTest({250, 200}), label);
    Tap({250, 200});
    EXPECT_EQ(clicks, 1);

    // A pointer trigger without an image of its own is clicked through the images under it.
    int triggered = 0;
    GameObject* card = Box(canvas, "Card", {600, 100, 400, 400}, false);
    card->AddComponent<PointerClickTrigger>()->listener = [&triggered] { ++triggered; };
    // Face fills the card and is what the tap at (800, 300) hits; the trigger is then found on its
    // parent. The empty blocker below shows that a trigger counts as clickable without a Button.
    Box(card, "Face", {0, 0, 400, 400});
    Tap({800, 300});
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(input.ClickBlocker(*card), "");

    // Nothing under the point takes presses.
    EXPECT_EQ(input.HitTest({900, 1800}), nullptr);
    // The backdrop spans y 1500..1920, so it does lie under (900, 1800); only the raycastTarget
    // flag keeps the result null.
    Box(canvas, "Backdrop", {0, 1500, 1080, 420})->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(input.HitTest({900, 1800}), nullptr) << "an image that is no raycast target takes no press";

    // An image in insets takes presses there only; the object's other images count as well.
    GameObject* badge = Box(canvas, "Badge", {100, 1000, 400, 400});
    // Switched off while the badge still has a single image, so there is no doubt which one
    // GetComponent returns. From here on only the icon added next can take a press.
    badge->GetComponent<Image>()->raycastTarget = false;
    auto* icon = badge->AddComponent<Image>();
    // The badge covers x 100..500 and y 1000..1400. The insets shrink the icon to x 200..300 and y
    // 1050..1150, which holds (250, 1100) but neither of the other two points.
    icon->insetMin = {100, 50};  // left, bottom
    icon->insetMax = {200, 250};
    EXPECT_EQ(input.HitTest({250, 1100}), badge);
    EXPECT_EQ(input.HitTest({150, 1100}), nullptr) << "left of the icon";
    EXPECT_EQ(input.HitTest({250, 1300}), nullptr) << "above the icon";
}

TEST_F(InputRouterTest, CoveredButtonsDoNotFireAndTheBlockerNamesTheCover) {
    int clicks = 0;
    GameObject* button = CountingButton(canvas, "Play", {100, 100, 400, 200}, clicks);
    GameObject* cover = Box(canvas, "Popup", {0, 0, 1080, 1000});  // a later sibling: drawn on top

    std::string error;
    // ClickBlocker and Click have to agree: Click refuses with the same text in error, and a real
    // tap at the same spot fires nothing either.
    EXPECT_EQ(input.ClickBlocker(*button), "covered by /Canvas/Popup");
    EXPECT_FALSE(input.Click(*button, error));
    EXPECT_EQ(error, "covered by /Canvas/Popup");
    Tap({300, 200});
    EXPECT_EQ(clicks, 0);

    // Inside the button, another button takes the press for itself.
    cover->SetActive(false);
    int innerClicks = 0;
    // Inner covers canvas x 200..400 and y 150..250, and so the centre of Play at (300, 200).
    // Unlike a plain label it has a button of its own, so the press stops there and never reaches
    // Play.
    CountingButton(button, "Inner", {100, 50, 200, 100}, innerClicks);
    EXPECT_EQ(input.ClickBlocker(*button), "covered by /Canvas/Play/Inner");
    // Removed so that the checks below see only the effect of the popup. They follow without a
    // tick, so the destroyed button has to stop counting at once.
    world.Destroy(world.Find("/Canvas/Play/Inner"));

    // An inactive cover, or one that is no raycast target, covers nothing.
    EXPECT_EQ(input.ClickBlocker(*button), "");
    cover->SetActive(true);
    cover->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(input.Click(*button, error)) << error;
    EXPECT_EQ(clicks, 1);

    // An opacity group that does not block input lets presses through its whole subtree.
    cover->GetComponent<Image>()->raycastTarget = true;
    cover->AddComponent<OpacityGroup>()->blocksInput = false;
    // Shade is a raycast target covering the same point and has no group of its own. The press
    // passes it only because the group on its parent applies to children too.
    Box(cover, "Shade", {0, 0, 1080, 1000});
    EXPECT_EQ(input.HitTest({300, 200}), button);
    Tap({300, 200});
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputRouterTest, InactiveAndNonInteractableButtonsDoNotFire) {
    int clicks = 0;
    // The panel has no image, so it takes no press itself and cannot hide a wrong result for the
    // button inside it.
    GameObject* panel = Box(canvas, "Panel", {0, 0, 1080, 960}, false);
    GameObject* button = CountingButton(panel, "Play", {100, 100, 400, 200}, clicks);
    auto* group = panel->AddComponent<OpacityGroup>();
    Button* b = button->GetComponent<Button>();

    struct Case {
        const char* what;
        bool own, groupInteractable, panelActive;
        std::string blocker;
    };
    const Case cases[] = {
        {"interactable", true, true, true, ""},
        {"own flag off", false, true, true, "not interactable"},
        {"opacity group above not interactable", true, false, true, "not interactable"},
        {"parent inactive", true, true, false, "inactive"},
    };
    for (const Case& c : cases) {
        clicks = 0;
        // All three switches are set for every case, so nothing carries over from the row before.
        b->interactable = c.own;
        group->interactable = c.groupInteractable;
        panel->SetActive(c.panelActive);
        EXPECT_EQ(input.ClickBlocker(*button), c.blocker) << c.what;
        std::string error;
        EXPECT_EQ(input.Click(*button, error), c.blocker.empty()) << c.what;
        EXPECT_EQ(error, c.blocker) << c.what;
        Tap({300, 200});
        // An unblocked button counts 2, one from Click and one from the tap; a blocked one has to
        // stay at 0 through both routes.
        EXPECT_EQ(clicks, c.blocker.empty() ? 2 : 0) << c.what << ": neither Click nor a tap fires";
    }

    // Disabled while held: the press was taken, the release fires nothing.
    clicks = 0;
    Send(InputEvent::Kind::POINTER_DOWN, {300, 200});
    b->interactable = false;
    Send(InputEvent::Kind::POINTER_UP, {300, 200});
    EXPECT_EQ(clicks, 0);

    EXPECT_EQ(input.ClickBlocker(*panel), "no button");
}

TEST_F(InputRouterTest, RotatedAndScaledButtonsAreClickedWhereTheyAreDrawn) {
    int clicks = 0;
    GameObject* button = CountingButton(canvas, "Card", {340, 910, 400, 100}, clicks);
    auto* rect = button->GetComponent<LayoutRect>();
    // Moving the pivot to the middle would shift the card, so the position becomes its centre: 340
    // + 400 / 2 = 540 and 910 + 100 / 2 = 960. Rotation and scale then act around that centre.
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {540, 960};
    // The drawn card spans x 490..590 and y 760..1160, the unrotated one x 340..740 and y
    // 910..1010. Each tap below lies in just one of the two.
    rect->rotation = 90;  // drawn 100 wide and 400 tall around (540, 960)

    Tap({540, 1120});
    EXPECT_EQ(clicks, 1) << "inside the drawn card, outside where it would be unrotated";
    Tap({700, 960});
    EXPECT_EQ(clicks, 1) << "where the unrotated card would be, but nothing is drawn";
    std::string error;
    EXPECT_TRUE(input.Click(*button, error)) << error;
    EXPECT_EQ(clicks, 2);

    rect->rotation = 0;
    // Half the width around x 540 leaves x 440..640, so 700 now misses and 620 still hits.
    rect->scale = {0.5f, 1.0f};  // squeezed to 200 x 100
    Tap({700, 960});
    EXPECT_EQ(clicks, 2);
    Tap({620, 960});
    EXPECT_EQ(clicks, 3);
}

class ScrollInputTest : public InputRouterTest {
protected:
    void SetUp() override {
        view = Box(canvas, "View", {100, 100, 800, 600});  // top edge at y 700
        scroll = view->AddComponent<ScrollView>();
        GameObject* contentObject = world.CreateObject("Content", view);
        content = contentObject->AddComponent<LayoutRect>();
        // The content is as wide as the view and hangs from its top edge. With the pivot on that
        // edge too, anchoredPosition.y is the scroll offset: 0 shows the start, and larger values
        // move the content up.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 2000};  // 1400 more than the view shows
        scroll->content = content;
        top = TopButton(contentObject, "Top", 50, topClicks);   // canvas y 550..650
        low = TopButton(contentObject, "Low", 650, lowClicks);  // canvas y -50..50: scrolled out
    }
    GameObject* TopButton(GameObject* parent, std::string name, float fromTop, int& clicks) {
        // Box reads this position from the lower-left corner. Once the anchors and pivot below
        // move to the top left, the same numbers mean 50 from the left and fromTop below the
        // content's top edge.
        GameObject* b = CountingButton(parent, std::move(name), {50, -fromTop, 300, 100}, clicks);
        auto* rect = b->GetComponent<LayoutRect>();
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        return b;
    }
    void Drag(Vec2 from, Vec2 to) {
        Send(InputEvent::Kind::POINTER_DOWN, from);
        // Four equal steps, the last one exactly at the target, so the release adds no movement of
        // its own.
        for (int i = 1; i <= 4; ++i) Send(InputEvent::Kind::POINTER_MOVE, from + (to - from) * (i / 4.0f));
        Send(InputEvent::Kind::POINTER_UP, to);
    }

    GameObject* view = nullptr;
    ScrollView* scroll = nullptr;
    LayoutRect* content = nullptr;
    GameObject* top = nullptr;
    GameObject* low = nullptr;
    int topClicks = 0, lowClicks = 0;
};

TEST_F(ScrollInputTest, DragsScrollTheViewAndCancelTheClick) {
    // The offset ends at the full 100, so the travel made before the drag was recognised is not
    // lost.
    Drag({200, 600}, {200, 700});  // starts on the Top button, pulls the content up
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100) << "the content follows the finger from the press";
    EXPECT_EQ(topClicks, 0);
    EXPECT_FALSE(top->GetComponent<Button>()->pressed);

    // Top now spans y 650..750 and is clipped at 700, so (200, 680) is on its visible strip. The
    // pointer moves only about 14 units, too little to become a drag.
    Drag({200, 680}, {210, 670});  // a shaky tap on what still shows of Top is still a tap
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100);
    EXPECT_EQ(topClicks, 1);

    // Starts right of Top, which ends at x 450. Moving 200 down from offset 100 would give -100,
    // which is clamped to 0.
    Drag({500, 300}, {500, 100});  // on the view's background, pushing the content down
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0) << "the content stops at its top";
}

TEST_F(ScrollInputTest, TheWheelScrollsTheViewUnderThePointer) {
    scroll->ScrollBy(500);
    Wheel({500, 400}, 1);  // away from the user: earlier content comes into view
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 500 - scroll->wheelStep);
    // Two notches towards the user from 500 - wheelStep end one step beyond 500, so the distance
    // grows with the notch count.
    Wheel({500, 400}, -2);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 500 + scroll->wheelStep);
    Wheel({500, 1500}, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 500 + scroll->wheelStep) << "not over the view";

    Box(canvas, "Popup", {0, 0, 1080, 1920});
    Wheel({500, 400}, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 500 + scroll->wheelStep) << "a popup over the view takes the wheel";
}

TEST_F(ScrollInputTest, AListWithBlankPartsInsideAPopupScrollsWhereverThePointerIsInIt) {
    // The popup's background is behind the list; the list itself draws nothing between its buttons.
    GameObject* popup = Box(canvas, "Popup", {0, 0, 1080, 1920});
    // The list occupies the same area as the fixture's View, so the wheel and drag points below
    // lie inside both. Only the list in the popup may move.
    GameObject* list = Box(popup, "List", {100, 100, 800, 600}, /*image=*/false);
    auto* listScroll = list->AddComponent<ScrollView>();
    GameObject* rows = world.CreateObject("Rows", list);
    auto* rowsRect = rows->AddComponent<LayoutRect>();
    rowsRect->anchorMin = {0, 1};
    rowsRect->anchorMax = {1, 1};
    rowsRect->pivot = {0.5f, 1};
    rowsRect->sizeDelta = {0, 2000};
    listScroll->content = rowsRect;
    int clicks = 0;
    TopButton(rows, "Row", 50, clicks);  // canvas y 550..650, x 150..450

    ASSERT_EQ(input.HitTest({700, 300}), popup) << "a blank part of the list: the press lands on the popup";
    Wheel({700, 300}, -1);
    EXPECT_FLOAT_EQ(rowsRect->anchoredPosition.y, listScroll->wheelStep);
    Wheel({200, 600}, -1);  // over the row's button: the same distance
    EXPECT_FLOAT_EQ(rowsRect->anchoredPosition.y, 2 * listScroll->wheelStep);
    // Starts on the popup's image, not on anything in the list, yet the list under the pointer
    // follows the full 200.
    Drag({700, 300}, {700, 500});
    EXPECT_FLOAT_EQ(rowsRect->anchoredPosition.y, 2 * listScroll->wheelStep + 200) << "a drag on the blank part";
    Wheel({700, 900}, -1);
    EXPECT_FLOAT_EQ(rowsRect->anchoredPosition.y, 2 * listScroll->wheelStep + 200) << "outside the list";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0) << "the view under the popup stays";
}

TEST_F(ScrollInputTest, ScrollToKeepsTheContentWithinItsRange) {
    // The range is 0 to 2000 - 600 = 1400: -50 becomes 0, 15000 becomes 1400, and the values
    // between, ends included, are kept.
    for (float offset : {-50.0f, 0.0f, 700.0f, 1400.0f, 15000.0f}) {
        scroll->ScrollTo(offset);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, std::clamp(offset, 0.0f, 1400.0f)) << offset;
    }
}

TEST_F(ScrollInputTest, ContentOutsideTheViewTakesNoPress) {
    // The point is inside Low's own rectangle, x 150..450 and y -50..50, but below the view's
    // lower edge at y 100.
    EXPECT_EQ(input.HitTest({200, 0}), nullptr) << "the Low button lies there, clipped away";
    Tap({200, 0});
    EXPECT_EQ(lowClicks, 0);
    EXPECT_EQ(input.ClickBlocker(*low), "scrolled out of view in /Canvas/View");

    scroll->ScrollBy(400);  // Low now at canvas y 350..450
    std::string error;
    EXPECT_TRUE(input.Click(*low, error)) << error;
    EXPECT_EQ(lowClicks, 1);
    // The same 400 moved Top to y 950..1050, past the view's upper edge at 700, so content is
    // clipped at both ends.
    EXPECT_EQ(input.ClickBlocker(*top), "scrolled out of view in /Canvas/View");
}

class KeyInputTest : public InputRouterTest {
protected:
    void TearDown() override {
        // Handlers are registered through static functions and capture this fixture, so one left
        // behind would be called on a destroyed test. An id the test has already removed is passed
        // again here, so Remove has to tolerate that.
        for (int id : ids) KeyHandlers::Remove(id);
    }
    /// A handler writing `name` to the journal and answering `handled`.
    int Listen(const Object& owner, std::string name, bool handled = true) {
        // The name and answer are captured by value because the handler runs long after Listen has
        // returned.
        int id = KeyHandlers::Add(owner, [this, name, handled](std::string_view key) {
            journal.push_back(name + ":" + std::string(key));
            return handled;
        });
        ids.push_back(id);
        return id;
    }

    std::vector<std::string> journal;
    std::vector<int> ids;
};

TEST_F(KeyInputTest, HandlersRunNewestFirstAndSkipOwnersThatAreNotListening) {
    GameObject* menu = world.CreateObject("Menu", canvas);
    GameObject* popup = world.CreateObject("Popup", canvas);
    Component* popupPart = popup->AddComponent<Image>();
    Listen(*menu, "menu");
    Listen(*popup, "popup-pass", false);
    const int popupId = Listen(*popupPart, "popup");

    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    EXPECT_EQ(journal, (std::vector<std::string>{"popup:back"})) << "the newest handler took it";

    journal.clear();
    KeyHandlers::Remove(popupId);
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    EXPECT_EQ(journal, (std::vector<std::string>{"popup-pass:back", "menu:back"})) << "false passes it on";

    journal.clear();
    popup->SetActive(false);  // an inactive object and the components on it do not listen
    // Owned by the component rather than the object, to show that a part's listening depends on
    // its object being active. It is also the newest handler, so it would come first if it were
    // not skipped.
    Listen(*popupPart, "hidden popup part");
    KeyHandlers::Dispatch("back");
    EXPECT_EQ(journal, (std::vector<std::string>{"menu:back"}));

    journal.clear();
    // The menu's handler is still registered; only its destroyed owner keeps it from running.
    // Those left belong to the inactive popup, so the dispatch finds no taker.
    world.Destroy(menu);
    EXPECT_FALSE(KeyHandlers::Dispatch("back")) << "nobody left to take it";
    EXPECT_TRUE(journal.empty());

    // Queued keys reach the handlers in the input phase.
    GameObject* stage = world.CreateObject("Stage", canvas);
    Listen(*stage, "stage");
    input.Queue({InputEvent::Kind::KEY, {}, 0, "enter"});
    EXPECT_TRUE(journal.empty());
    input.Process();
    EXPECT_EQ(journal, (std::vector<std::string>{"stage:enter"}));
}

TEST_F(KeyInputTest, AHandlerMayRemoveItselfAndAddOthersWhileItRuns) {
    GameObject* owner = world.CreateObject("Owner", canvas);
    Listen(*owner, "older");
    int self = 0;
    // The id is known only after Add returns, so self is captured by reference and read when the
    // handler runs. This handler bypasses Listen and TearDown does not know its id; it has to
    // remove itself before the locals it refers to go away.
    self = KeyHandlers::Add(*owner, [&](std::string_view) {
        // The handler goes on using its captures after this call, so the dispatcher has to keep
        // the callable alive until it returns.
        KeyHandlers::Remove(self);
        Listen(*owner, "added meanwhile", false);
        journal.push_back("once");
        return false;
    });
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    EXPECT_EQ(journal, (std::vector<std::string>{"once", "older:back"}))
        << "a handler added meanwhile waits for the next key";
    journal.clear();
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    // The second key shows both changes: the added handler now runs first as the newest, and the
    // one that removed itself is gone.
    EXPECT_EQ(journal, (std::vector<std::string>{"added meanwhile:back", "older:back"}));
}

}  // namespace
}  // namespace qd
