// The game played without a pointer: by keys alone and by a gamepad alone, through the driver's
// "key" and "pad", with the focus found by the driver's "focus" and never a click or a tap. Also
// the focus going into a popup and back out, "More time" on the countdown, and the screen
// reader's description of the screen in front.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/core/World.h"
#include "engine/services/PreferenceStore.h"
#include "stage/DescriptionPanelController.h"
#include "stage/GameCanvasController.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

using nlohmann::json;

// The quiz card's path, from which the answer buttons and the result panel are reached.
const std::string kAccessCard = "/Game Canvas/Game Panel/Quiz Card";

// The device a run uses. It is the test parameter, so each TEST_P below runs once with keys and
// once with the pad.
enum class By { KEYS, PAD };

class AccessPlayTest : public GameHarness, public testing::WithParamInterface<By> {
protected:
    json FocusNow() { return Run({{"cmd", "focus"}}); }
    // Gives an empty string when the driver reports no path, so callers can compare paths without
    // checking the JSON type first.
    std::string Focused() {
        const json f = FocusNow();
        return f["path"].is_string() ? f["path"].get<std::string>() : std::string();
    }
    // Looks through everything that can take the focus now, not only what has it. Buttons that are
    // covered, inert or out of view are told apart by this.
    bool IsTarget(const std::string& path) {
        const json focus = FocusNow();
        for (const json& t : focus["targets"])
            if (t == path) return true;
        return false;
    }
    /// Ticks until `path` can take the focus; false after `limit` frames.
    bool UntilTarget(const std::string& path, int limit = 1200) {
        // The check comes before the tick, so a target that is already there costs no frame.
        for (int frame = 0; frame < limit; ++frame) {
            if (IsTarget(path)) return true;
            Frames(1);
        }
        return false;
    }
    // Both devices take the same direction words; only the command and the name of its argument
    // differ.
    json Send(const std::string& direction) {
        if (GetParam() == By::PAD) return Run({{"cmd", "pad"}, {"button", direction}});
        return Run({{"cmd", "key"}, {"key", direction}});
    }
    // The confirm button has another name on each device. Send is reached only in the keys run,
    // where it passes "enter" on as a key.
    json Press() { return GetParam() == By::PAD ? Run({{"cmd", "pad"}, {"button", "a"}}) : Send("enter"); }
    json Back() { return GetParam() == By::PAD ? Run({{"cmd", "pad"}, {"button", "b"}}) : Send("back"); }
    // The rect is x, y, width, height, so 100, 200, 80, 40 has its centre at 140, 220. Larger y is
    // higher on the screen, which is why NavigateTo answers a positive difference with "up".
    Vec2 CentreOf(const std::string& path) {
        const json r = Run({{"cmd", "get"}, {"path", path}})["rect"];
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    /// Moves the focus onto `path` by the arrows, as a player who sees the ring would.
    void NavigateTo(const std::string& path) {
        ASSERT_TRUE(UntilTarget(path)) << path << " never took the focus: " << FocusNow().dump();
        if (Focused().empty()) Send("down");  // the first press shows where the focus is
        // The focus is read again before each move, since the game decides where an arrow lands.
        // The limit of 16 turns a focus that circles between buttons into a failure instead of an
        // endless loop.
        for (int moves = 0; moves < 16; ++moves) {
            const std::string at = Focused();
            if (at == path) return;
            ASSERT_FALSE(at.empty()) << FocusNow().dump();
            const Vec2 d = CentreOf(path) - CentreOf(at);
            // Goes up or down when the vertical distance is over half the horizontal one and over
            // 20 units. A difference of (100, 60) gives "up", as 60 > 50; (10, 15) gives "right",
            // as 15 is within the 20 that count as the same row.
            const bool vertical = std::abs(d.y) > std::abs(d.x) / 2 && std::abs(d.y) > 20;
            Send(vertical ? (d.y > 0 ? "up" : "down") : (d.x > 0 ? "right" : "left"));
        }
        FAIL() << "the arrows never reached " << path << "; the focus is on " << Focused();
    }
    void PressOn(const std::string& path) {
        NavigateTo(path);
        // A failed ASSERT in NavigateTo returns from that method only. Without this check the
        // press would go to whatever button has the focus and hide the real cause.
        if (HasFatalFailure()) return;
        EXPECT_EQ(Press()["handled"], true) << path;
    }
    // The default of -1 tells a key that was never written from a stored 0.
    int PrefInt(const char* key) { return Prefs::GetInt(key, -1); }
    void MenuReady() {
        Step(1);
        ASSERT_TRUE(UntilTarget("/Main Canvas/Buttons/Play"))
            << FocusNow().dump() << Run({{"cmd", "get"}, {"path", "/Main Canvas/Buttons/Play"}}).dump();
    }
};

TEST_P(AccessPlayTest, AStageIsPlayedFromTheMenuToTheNextStage) {
    MenuReady();
    const int stage = Informations::StageIndex();
    // The question is read from the same table the game uses, so the test knows the right answer
    // without having one written into it.
    std::optional<std::vector<Quiz>> quizzes = CSVReader::Instance()->Read(stage);
    ASSERT_TRUE(quizzes && !quizzes->empty());
    const Quiz quiz = quizzes->front();
    // Type 1 is answered with the O and X buttons, where answer 1 is O and anything else X. Other
    // types use numbered choices, so answer 3 is the button "Choice 3".
    const std::string answer =
        quiz.type == 1 ? kAccessCard + "/Quiz Panel/Quiz Area/OX Buttons/" + (quiz.answer == 1 ? "O" : "X")
                       : kAccessCard + "/Quiz Panel/Quiz Area/Choice Buttons/Choice " + std::to_string(quiz.answer);

    PressOn("/Main Canvas/Buttons/Play");
    ASSERT_TRUE(UntilTarget(answer, 900)) << "no question came: " << FocusNow().dump();
    // The question's first answer takes the focus by itself; the pause button only by a key.
    Frames(31);
    EXPECT_NE(Focused(), "/Game Canvas/Quit");
    PressOn(answer);
    const std::string next = kAccessCard + "/Next Panel/Correct Area/Next";
    ASSERT_TRUE(UntilTarget(next, 900)) << FocusNow().dump();
    Frames(2);
    EXPECT_EQ(Focused(), next) << "the result side's button takes the focus from the spent answer";
    // Pressed without navigating: the line above has shown that the focus came here by itself.
    EXPECT_EQ(Press()["handled"], true);
    Step(1);
    EXPECT_EQ(Informations::StageIndex(), stage + 1);
    // If the banner never shows, the count ends at 601 and the check below fails; a banner that
    // comes in time leaves it under 600.
    int frames = 0;
    while (!Shown("/Game Canvas/Game Panel/Level Box") && frames++ < 600) Frames(1);
    EXPECT_LT(frames, 600) << "the next stage's banner never came";
}

TEST_P(AccessPlayTest, ThePopupsOfTheMenuAreUsedAndLeftWithoutAPointer) {
    MenuReady();
    // Settings: the focus goes into the popup, "More time" is chosen, back gives the focus back.
    PressOn("/Main Canvas/Buttons/Settings");
    ASSERT_TRUE(UntilTarget("/Main Canvas/Settings Popup/Sound Settings/More Time/On"));
    Frames(31);
    // rfind with position 0 matches only at the start, so this asks whether the focused path
    // begins with the popup's.
    EXPECT_EQ(Focused().rfind("/Main Canvas/Settings Popup/", 0), 0u) << "opening a popup puts the focus in it";
    PressOn("/Main Canvas/Settings Popup/Sound Settings/More Time/On");
    // The choice is stored at the press, while the popup is still open; closing it is not what
    // saves it.
    EXPECT_EQ(PrefInt("MoreTime"), 1);
    Frames(2);
    EXPECT_EQ(Focused(), "/Main Canvas/Settings Popup/Sound Settings/More Time/Off")
        << "the option just chosen goes inert: its neighbour takes the focus";
    Back();
    ASSERT_TRUE(UntilTarget("/Main Canvas/Buttons/Settings"));
    Frames(2);
    EXPECT_EQ(Focused(), "/Main Canvas/Buttons/Settings") << "closing gives the focus back";

    // The shop: three hearts for thirty coins.
    Run({{"cmd", "setpref"}, {"key", "QuizCash"}, {"int", 30}});
    // Read before buying, so the check is on the gain of three whatever the starting amount.
    // Exactly thirty coins were set, so a right price leaves none.
    const int hearts = Informations::HeartAmount();
    PressOn("/Main Canvas/Buttons/Shop");
    PressOn("/Main Canvas/Shop Popup/Scroll/Content/Offer 3/Buy");
    EXPECT_EQ(Informations::HeartAmount(), hearts + 3);
    EXPECT_EQ(Informations::Coins(), 0);
    Back();
    ASSERT_TRUE(UntilTarget("/Main Canvas/Buttons/Shop"));

    // The spin: the wheel turns and pays.
    PressOn("/Main Canvas/Buttons/Spin");
    PressOn("/Main Canvas/Lucky Spin Popup/Spin");
    // Leaves the wheel time to turn before the popup is closed.
    Step(12);
    EXPECT_EQ(PrefInt("FirstTimeSpin"), 1) << "the wheel was spun";
    Back();
    ASSERT_TRUE(UntilTarget("/Main Canvas/Buttons/Spin"));

    // The profile: an avatar is chosen.
    PressOn("/Main Canvas/Buttons/Profile");
    PressOn("/Main Canvas/Profile Popup/Avatars/Avatar 2");
    Back();
    ASSERT_TRUE(UntilTarget("/Main Canvas/Buttons/Profile"));
    // Read at the very end, so an error logged in any of the popups visited above fails the test.
    const json log = Run({{"cmd", "log"}});
    ASSERT_TRUE(log["lines"].is_array());
    for (const json& line : log["lines"]) EXPECT_NE(line["level"], "error") << line.dump();
}

TEST_P(AccessPlayTest, AClearedStageOutOfViewInTheLevelsPopupIsReviewed) {
    // Seven stages cleared: the popup opens on the row of stage 7, the first two rows above it.
    Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 7}});
    MenuReady();
    PressOn("/Main Canvas/Buttons/Levels");
    const std::string content = "/Main Canvas/Levels Popup/Scroll/Content/";
    // The index in brackets counts from 0: Level Button[6] is stage 7 and Level Button[0] is stage
    // 1.
    const std::string seventh = content + "Level Button[6]/Clear";
    ASSERT_TRUE(UntilTarget(seventh)) << FocusNow().dump();
    // The focus is given some frames to settle after the button becomes a target, as in the other
    // popup checks.
    Frames(31);
    EXPECT_EQ(Focused(), seventh) << "the popup's first button in view takes the focus";
    EXPECT_FALSE(IsTarget(content + "Level Button[0]/Clear")) << "the first stage starts out of view";
    // Leaving the list past its last cleared stage keeps the list where the cleared ones are.
    Send("down");
    EXPECT_EQ(Focused(), "/Main Canvas/Levels Popup/Practice");
    EXPECT_TRUE(IsTarget(seventh));
    Send("up");
    EXPECT_EQ(Focused(), seventh);
    const std::string first = content + "Level Button[0]/Clear";
    // Alternates up, left, up, left for at most six presses and stops at the first stage. Each
    // press upwards also has to make the list scroll, as the button starts out of view.
    for (int moves = 0; moves < 6 && Focused() != first; ++moves) Send(moves % 2 ? "left" : "up");
    ASSERT_EQ(Focused(), first) << FocusNow().dump();
    const json rect = Run({{"cmd", "get"}, {"path", first}})["rect"];
    const json view = Run({{"cmd", "get"}, {"path", "/Main Canvas/Levels Popup/Scroll"}})["rect"];
    // Since y grows upwards, y plus height is the top edge. The button's top may pass the view's
    // top by half a unit at most, which allows for rounding.
    EXPECT_LE(rect[1].get<float>() + rect[3].get<float>(), view[1].get<float>() + view[3].get<float>() + 0.5f)
        << "the list scrolled the whole of the focused button into view";

    std::optional<std::vector<Quiz>> quizzes = CSVReader::Instance()->Read(0);
    // The description is optional and is dereferenced below, so its presence is asserted first.
    ASSERT_TRUE(quizzes && !quizzes->empty() && quizzes->front().description);
    EXPECT_EQ(Press()["handled"], true);
    GameObject* game = session->GetWorld().Find("/Game Canvas");
    ASSERT_NE(game, nullptr);
    std::string shown;
    // Ends as soon as the text matches, or after 900 frames. Until the card exists the panel or
    // its text may be null, which counts as an empty text.
    for (int frame = 0; frame < 900 && shown != *quizzes->front().description; ++frame) {
        Frames(1);
        const auto* panel = game->GetComponentInChildren<DescriptionPanelController>();
        shown = panel && panel->descriptionText ? panel->descriptionText->text : std::string();
    }
    EXPECT_EQ(shown, *quizzes->front().description) << "the first stage's review card is dealt";
}

// Names the two runs Keys and Pad in the test output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(KeysAndPad, AccessPlayTest, testing::Values(By::KEYS, By::PAD),
                         [](const testing::TestParamInfo<By>& p) { return p.param == By::PAD ? "Pad" : "Keys"; });

// A separate fixture without the device parameter, since these tests send their own commands and
// need to run only once.
class AccessDetailsTest : public GameHarness {};

TEST_F(AccessDetailsTest, TheRingShowsOnlyAfterAKeyAndATapHidesIt) {
    Step(6);
    // Without the ring the key is reported as not handled, so Enter does not press a button the
    // player cannot see marked.
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "enter"}})["handled"], false) << "Enter keeps its meaning without the ring";
    EXPECT_FALSE(Shown("/Focus Ring"));
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "tab"}})["handled"], true);
    json f = Run({{"cmd", "focus"}});
    EXPECT_EQ(f["ring"], true);
    EXPECT_EQ(f["path"], "/Main Canvas/Buttons/Play") << "the scene puts Play first";
    EXPECT_TRUE(Shown("/Focus Ring"));
    Run({{"cmd", "tap"}, {"x", 540}, {"y", 1500}});
    Frames(1);
    EXPECT_EQ(Run({{"cmd", "focus"}})["ring"], false);
    EXPECT_FALSE(Shown("/Focus Ring"));
    // Tab order: reading order with the scene's corrections, every target once, and round again.
    std::vector<std::string> order;
    Run({{"cmd", "key"}, {"key", "tab"}});
    for (int i = 0; i < 7; ++i) {
        // The path is noted before each Tab. Seven notes over six buttons make the last one Play
        // again, which shows that the order wraps round.
        order.push_back(Run({{"cmd", "focus"}})["path"]);
        Run({{"cmd", "key"}, {"key", "tab"}});
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/Main Canvas/Buttons/Play", "/Main Canvas/Buttons/Profile",
                                               "/Main Canvas/Buttons/Spin", "/Main Canvas/Buttons/Levels",
                                               "/Main Canvas/Buttons/Settings", "/Main Canvas/Buttons/Shop",
                                               "/Main Canvas/Buttons/Play"}));
    // The loop sent one more Tab after its last note, so the focus is on Profile here and one step
    // back returns it to Play.
    Run({{"cmd", "key"}, {"key", "backtab"}});
    EXPECT_EQ(Run({{"cmd", "focus"}})["path"], "/Main Canvas/Buttons/Play");
    EXPECT_EQ(Run({{"cmd", "pad"}, {"button", "x"}})["ok"], false) << "an unknown pad button is refused";
}

TEST_F(AccessDetailsTest, MoreTimeDoublesTheCountdownForTheStageAndReadsThroughTheGuard) {
    struct Case {
        int stored;
        bool present;
        double seconds;
    };
    // A missing key and a negative value give the plain 20 seconds; 1 and the odd 7 both give 40.
    for (const Case c : {Case{0, false, 20}, Case{1, true, 40}, Case{7, true, 40}, Case{-3, true, 20}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Each case starts its own session, so a stored preference or a stage begun by one case
        // cannot reach the next. TearDown at the end of the pass closes it.
        SetUp();
        if (c.present) Run({{"cmd", "setpref"}, {"key", "MoreTime"}, {"int", c.stored}});
        Frames(1);
        World& world = session->GetWorld();
        // Swaps the canvases by hand and starts the stage directly, so the menu takes no part in
        // the timing.
        world.Find("/Main Canvas")->SetActive(false);
        world.Find("/Game Canvas")->SetActive(true);
        world.Find("/Game Canvas")->GetComponent<GameCanvasController>()->StartGameCanvas(Informations::StageIndex());
        int frames = 0;
        while (!world.Find(kAccessCard) && frames++ < 600) Frames(1);
        ASSERT_NE(world.Find(kAccessCard), nullptr);
        // Until the question is up, then the whole countdown less a second: still answerable.
        const std::string o = kAccessCard + "/Quiz Panel/Quiz Area/OX Buttons/O";
        // Waits until the O button can take the focus, the sign that the question accepts answers.
        // This relies on the first question being one of the O and X kind.
        for (frames = 0; Run({{"cmd", "focus"}})["targets"].dump().find(o) == std::string::npos && frames < 600;
             ++frames)
            Frames(1);
        // Runs 18.5 of 20 seconds or 38.5 of 40. In the longer cases that is far beyond the plain
        // countdown, so a time that was not doubled would already have opened the result panel.
        Step(c.seconds - 1.5);
        EXPECT_FALSE(Shown(kAccessCard + "/Next Panel")) << "the time is not up yet";
        EXPECT_EQ(Run({{"cmd", "key"}, {"key", "1"}})["handled"], true) << "the question still takes an answer";
        TearDown();
    }
}

TEST_F(AccessDetailsTest, TheMirrorDescribesTheScreenInFrontAndPressesItsButtons) {
    Step(6);
    json menu = Run({{"cmd", "mirror"}});
    std::string settingsId;
    bool sawStage = false;
    for (const json& item : menu["items"]) {
        // An item may lack a button or a text, so value() supplies an empty string where direct
        // access would not find the key.
        if (item.value("button", "") == "Settings") settingsId = item["id"];
        // The caption under the stage number ("Stage 1 / 506").
        if (item.value("text", "").rfind("Stage", 0) == 0) sawStage = true;
    }
    ASSERT_FALSE(settingsId.empty()) << menu.dump();
    EXPECT_TRUE(sawStage) << menu.dump();
    EXPECT_EQ(Run({{"cmd", "mirror"}, {"press", "12.x"}})["ok"], false) << "a malformed id is refused";
    EXPECT_EQ(Run({{"cmd", "mirror"}, {"press", settingsId}})["ok"], true);
    Step(1);
    const std::string popup = Run({{"cmd", "mirror"}})["items"].dump();
    // The items are searched as dumped JSON. With its quotes, "Play" matches only a whole string,
    // so a longer text that merely contains the word does not count.
    EXPECT_NE(popup.find("More time"), std::string::npos) << popup;
    EXPECT_EQ(popup.find("\"Play\""), std::string::npos) << "nothing under the popup is read: " << popup;
    EXPECT_NE(popup.find("\"enabled\":false"), std::string::npos) << "a chosen option is offered, inert";
    // The id noted from the menu is used again on purpose: a reader may still hold it after the
    // popup opens, and the press must be judged by what is in front now.
    EXPECT_EQ(Run({{"cmd", "mirror"}, {"press", settingsId}})["ok"], false) << "a covered button is not pressed";
}

}  // namespace
}  // namespace qd
