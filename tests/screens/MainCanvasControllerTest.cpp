// The menu screen of the real scene: its entrance and when its buttons come alive, which ring
// pulses, play with and without hearts, one popup at a time over the dark panel, the back key,
// reviewing a cleared stage, and the return from the stage screen. Time goes in 1/60 s frames;
// the menu starts in the first frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "screens/CanvasManager.h"
#include "screens/MainCanvasController.h"
#include "stage/GameCanvasController.h"
#include "support/TableAssets.h"
#include "support/WorldTest.h"
#include "ui/PopupController.h"

namespace qd {
namespace {

using State = MainCanvasController::State;

// Drives the menu through its click methods, its real buttons and the back key, then reads the
// outcome from the menu's state, the scene objects by path and the saved values. Saved values come
// first, because the menu reads them as it starts in the frame that Load ticks. Tests about the
// entrance use Load and count frames themselves; those that need live buttons use LoadUsable,
// which continues until the state is IDLE. Frame counts are the main measure of timing, so an
// extra tick in a helper shifts the expected numbers in several tests.
class MainCanvasControllerTest : public testing::Test {
protected:
    /// Loads the scene with the saved values set so far; the menu starts in the first frame.
    void Load() {
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadScene(*world, "scenes/main", error)) << error;
        menu = world->Find("/Main Canvas")->GetComponent<MainCanvasController>();
        ASSERT_NE(menu, nullptr);
        Frames(1);
    }
    /// Loads the scene and waits out the entrance.
    void LoadUsable() {
        Load();
        // The entrance lasts 3.0 s, or 180 frames; one more absorbs rounding, and the check below
        // stops a test from going on with a menu that is not yet usable.
        Frames(181);
        ASSERT_EQ(menu->state, State::IDLE);
    }
    void Frames(int n) { TickFrames(*world, n); }
    int FramesUntil(const std::function<bool()>& done, int limit = 600) { return TickUntil(*world, done, limit); }
    GameObject* At(const std::string& path) { return world->Find(path); }
    // False for a missing object as well as a hidden one, so a mistyped path passes an
    // EXPECT_FALSE unnoticed.
    bool Shown(const std::string& path) { return At(path) && At(path)->ActiveInHierarchy(); }
    // The path must name an existing object with an OpacityGroup; unlike Shown, nothing here
    // covers a missing one.
    float Alpha(const std::string& path) { return At(path)->GetComponent<OpacityGroup>()->alpha; }
    bool Usable(const std::string& button) {
        return At("/Main Canvas/Buttons/" + button)->GetComponent<Button>()->IsInteractable();
    }
    // Read from the loaded table, so "every stage cleared" stays right when stages are added.
    static std::int32_t TotalStage() { return CSVReader::Instance()->TotalStage(); }

    // Declared before the world so that it is built first and destroyed last, after the objects
    // that may still use it.
    ProcessState processState;
    std::unique_ptr<World> world = std::make_unique<World>();
    MainCanvasController* menu = nullptr;
};

TEST_F(MainCanvasControllerTest, TheEntranceFadesEverythingInFromTwoAndAHalfSecondsAndIsUsableAtThree) {
    Informations::SetStageIndex(4);
    Load();
    EXPECT_EQ(menu->state, State::NONE);
    EXPECT_TRUE(Shown("/Main Canvas/Logo"));
    EXPECT_EQ(menu->levelText->text, "5") << "the next stage, counted from 1";
    // With the frame from Load this makes 149 frames, about 2.48 s, just short of the 2.5 s at
    // which the fade begins.
    Frames(148);
    for (const char* hidden : {"Subtitle", "Level", "Buttons/Play", "Buttons/Settings", "Heart Counter"}) {
        EXPECT_EQ(Alpha(std::string("/Main Canvas/") + hidden), 0.0f) << hidden;
    }
    EXPECT_FALSE(Usable("Levels"));
    // Now 159 frames, or 2.65 s: inside the fade from 2.5 s to 3.0 s, so each alpha must lie
    // strictly between 0 and 1.
    Frames(10);
    for (const char* fading : {"Subtitle", "Level", "Buttons/Play", "Buttons/Shop", "Heart Counter"}) {
        float alpha = Alpha(std::string("/Main Canvas/") + fading);
        EXPECT_GT(alpha, 0.0f) << fading;
        EXPECT_LT(alpha, 1.0f) << fading;
    }
    int usable = FramesUntil([&] { return Usable("Play"); });
    EXPECT_NEAR(1 + 158 + usable, 181, 1) << "3.0 s after the first frame";
    EXPECT_EQ(menu->state, State::IDLE);
    EXPECT_TRUE(menu->isInitialized);
    EXPECT_TRUE(Usable("Settings"));
    EXPECT_EQ(Alpha("/Main Canvas/Buttons/Settings"), 1.0f);
    // The fallback of -1 would come back if the key were absent, so reading 1 proves that it was
    // stored.
    EXPECT_EQ(Prefs::GetInt("PlaySound", -1), 1) << "the click-sound default is written at start";
}

TEST_F(MainCanvasControllerTest, ThePlayRingTheShopRingOrNeitherPulsesAndAllClearReplacesPlay) {
    struct Case {
        const char* name;
        int hearts;
        bool allCleared;
        bool playRing, shopRing;
    };
    // The last case has no hearts either, yet the shop ring must stay still: having cleared
    // everything takes precedence over being out of hearts.
    for (Case c : {Case{"hearts left", 2, false, true, false}, Case{"no heart", 0, false, false, true},
                   Case{"every stage cleared", 0, true, false, false}}) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        Prefs::InstallInMemory();
        Informations::SetHeartAmount(c.hearts);
        Load();
        // Set after the load, so the first start saw an unfinished game and only the repeated
        // StartMainCanvas can bring up the All Clear look.
        if (c.allCleared) Informations::SetStageIndex(TotalStage());
        menu->StartMainCanvas();  // the check happens whenever the menu is shown
        Frames(181);
        EXPECT_EQ(menu->playButtonCircleEffect->isPlay, c.playRing);
        EXPECT_EQ(menu->shopButtonCircleEffect->isPlay, c.shopRing);
        EXPECT_EQ(Shown("/Main Canvas/Buttons/Play"), !c.allCleared);
        EXPECT_EQ(Shown("/Main Canvas/Buttons/All Clear"), c.allCleared);
    }
}

TEST_F(MainCanvasControllerTest, APulsingRingStaysInsideTheScreenThroughItsWholeGrowth) {
    for (int hearts : {2, 0}) {  // the play ring, then the shop ring beside the right edge
        SCOPED_TRACE(hearts);
        world = std::make_unique<World>();
        Prefs::InstallInMemory();
        Informations::SetHeartAmount(hearts);
        Load();
        Frames(181);
        const std::string ring = std::string("/Main Canvas/Buttons/") + (hearts ? "Play" : "Shop") + "/Ring";
        const Rect screen = LayoutRect::CanvasBounds(*At("/Main Canvas"));
        bool seen = false;
        // The tick sits in the loop header, so frames in which the ring is hidden still advance
        // time despite the continue. 150 frames are 2.5 s, enough for a whole 2 s pulse.
        for (int frame = 0; frame < 150; ++frame, Frames(1)) {  // a 2 s pulse and some
            if (!Shown(ring)) continue;
            seen = true;
            const Rect r = LayoutRect::CanvasBounds(*At(ring));
            ASSERT_GE(r.x, screen.x) << "frame " << frame;
            ASSERT_LE(r.x + r.w, screen.x + screen.w) << "frame " << frame;
        }
        // Without this the test would pass when the ring never appeared and no bounds were
        // compared.
        EXPECT_TRUE(seen);
    }
}

TEST_F(MainCanvasControllerTest, TheHeartAndCoinPillsDrawAboveEveryPopupAndNoTitleRunsUnderThem) {
    Load();
    const Rect heart = LayoutRect::CanvasBounds(*At("/Main Canvas/Heart Counter"));
    const Rect coin = LayoutRect::CanvasBounds(*At("/Main Canvas/Coin Counter"));
    // The smaller y is the lower of the two bottom edges; a title or close button whose top, y +
    // h, stays at or below it clears both pills.
    const float pillsBottom = std::min(heart.y, coin.y);  // canvas y grows upwards
    for (const char* name :
         {"Levels Popup", "Settings Popup", "Shop Popup", "Daily Bonus Popup", "Lucky Spin Popup", "Profile Popup"}) {
        SCOPED_TRACE(name);
        GameObject* popup = At(std::string("/Main Canvas/") + name);
        ASSERT_NE(popup, nullptr);
        EXPECT_LT(popup->SiblingIndex(), At("/Main Canvas/Heart Counter")->SiblingIndex());
        EXPECT_LT(popup->SiblingIndex(), At("/Main Canvas/Coin Counter")->SiblingIndex());
        // Shown on the popup itself rather than through the menu, so neither the unfinished
        // entrance nor the one-popup rule gets in the way.
        popup->GetComponent<PopupController>()->Show();
        Frames(30);
        for (const char* part : {"/Title", "/Close"}) {
            const Rect r = LayoutRect::CanvasBounds(*At(std::string("/Main Canvas/") + name + part));
            EXPECT_LE(r.y + r.h, pillsBottom) << part;
        }
        popup->GetComponent<PopupController>()->Hide(false);
    }
}

TEST_F(MainCanvasControllerTest, AMissingQuizTableSaysSoInsteadOfAllClearAndOffersNoPlay) {
    TableAssets assets("qd_menu_no_table", "question,description,type,answer,e01,e02,e03,e04\nQ,D,1,1");
    // The table is removed before the root is switched and both caches are emptied, so the load
    // below cannot be served a copy read earlier.
    std::filesystem::remove(assets.root / "Data" / "English_quizzes.csv");
    Resources::SetRoot(assets.root);
    Resources::ClearCache();
    SceneLoader::ClearCache();
    // Has to exist before the load, since the error is logged while the menu starts.
    LogCapture log;
    LoadUsable();
    EXPECT_TRUE(Shown("/Main Canvas/Buttons/Content Error"));
    EXPECT_FALSE(Shown("/Main Canvas/Buttons/All Clear")) << "a failure does not read as success";
    EXPECT_FALSE(Shown("/Main Canvas/Buttons/Play"));
    EXPECT_FALSE(Shown("/Main Canvas/Buttons/Practice"));
    EXPECT_TRUE(log.HasError("play is unavailable"));
}

TEST_F(MainCanvasControllerTest, PlayWithoutAHeartShakesTheCounterAndStaysOnTheMenu) {
    Informations::SetHeartAmount(0);
    LoadUsable();
    // Drops the sounds of the start, so the first entry in the history is the one made by the
    // click.
    AudioDevice::ClearHistory();
    menu->OnClickPlayButton();
    EXPECT_EQ(menu->state, State::BUSY);
    Frames(1);
    EXPECT_FALSE(Usable("Levels")) << "the main buttons are inert during the shake";
    int idle = FramesUntil([&] { return menu->state == State::IDLE; });
    // The shake holds the menu BUSY for about 1 s, or 60 frames; the state changes within the
    // click itself, before any frame is ticked.
    EXPECT_NEAR(idle, 60, 1);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Game Canvas"));
    ASSERT_FALSE(AudioDevice::History().empty());
    EXPECT_EQ(AudioDevice::History().front().clip, "sounds/wrong");
}

TEST_F(MainCanvasControllerTest, OnePopupAtATimeOverTheDarkPanelAndBackClosesIt) {
    LoadUsable();
    EXPECT_FALSE(KeyHandlers::Dispatch("back")) << "the bare menu leaves back alone";
    EXPECT_FALSE(menu->currentPopupController);

    menu->OnClickLevelsButton();
    EXPECT_EQ(menu->currentPopupController.Get(), menu->levelsPopupController.Get());
    // A click while another popup is open is ignored rather than queued: the current popup stays
    // the same and the settings popup is still hidden 25 frames later.
    menu->OnClickSettingsButton();
    EXPECT_EQ(menu->currentPopupController.Get(), menu->levelsPopupController.Get()) << "still the levels popup";
    Frames(25);
    EXPECT_TRUE(Shown("/Main Canvas/Levels Popup"));
    EXPECT_FALSE(Shown("/Main Canvas/Settings Popup"));
    EXPECT_EQ(Alpha("/Main Canvas/Dark Panel"), 1.0f);

    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    // The reference is cleared as soon as closing begins, while the popup and the dark panel stay
    // active until the slide ends. A null current popup therefore does not mean that the panel is
    // gone.
    EXPECT_FALSE(menu->currentPopupController);
    // Brackets the end of the slide: still visible after 23 frames, hidden after 25.
    Frames(23);
    EXPECT_TRUE(Shown("/Main Canvas/Levels Popup")) << "still sliding away";
    EXPECT_TRUE(Shown("/Main Canvas/Dark Panel"));
    Frames(2);
    EXPECT_FALSE(Shown("/Main Canvas/Levels Popup"));
    EXPECT_FALSE(Shown("/Main Canvas/Dark Panel"));

    menu->HideModalPanel();  // nothing open: nothing happens
    EXPECT_FALSE(Shown("/Main Canvas/Dark Panel"));
    menu->OnClickShopButton();
    EXPECT_EQ(menu->currentPopupController.Get(), menu->shopPopupController.Get());
}

TEST_F(MainCanvasControllerTest, ClosingAPopupRedrawsTheHeartCounterFromTheSavedAmount) {
    LoadUsable();
    menu->OnClickShopButton();
    Frames(25);
    Informations::SetHeartAmount(7);  // a top-up writes the saved value directly
    menu->HideModalPanel();
    // No frame is ticked after the close, so HideModalPanel must redraw the counter itself.
    EXPECT_EQ(menu->heart->heartText->text, "7");
    EXPECT_FALSE(menu->shopButtonCircleEffect->isPlay);
}

TEST_F(MainCanvasControllerTest, AClearedButtonClosesThePopupAndOpensItsStageForReview) {
    Informations::SetStageIndex(4);
    Informations::SetHeartAmount(2);
    LoadUsable();
    menu->OnClickLevelsButton();
    Frames(25);
    // A saved index of 4 clears buttons 0 to 3, so button 2 has its Clear look active and can be
    // clicked.
    GameObject* button = menu->levelsPopupController->levelButtons[2]->Owner().Find("Clear");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Button>()->Click();
    EXPECT_FALSE(menu->currentPopupController);
    EXPECT_EQ(Alpha("/Main Canvas/Dim Panel"), 1.0f) << "the dim panel is shown at once";
    int swapped = FramesUntil([&] { return Shown("/Game Canvas"); });
    EXPECT_NEAR(swapped, 24, 1) << "0.4 s later";
    EXPECT_FALSE(Shown("/Main Canvas"));
    EXPECT_EQ(Informations::StageIndex(), 4);
    EXPECT_EQ(Informations::HeartAmount(), 2) << "a review costs no heart";
}

TEST_F(MainCanvasControllerTest, PlaySpendsAHeartThenOpensTheSavedStageAndComesBackThroughTheDimPanel) {
    Informations::SetStageIndex(2);
    LoadUsable();
    menu->OnClickPlayButton();
    int opened = FramesUntil([&] { return Shown("/Game Canvas"); });
    // 1.9 s + 0.4 s = 2.3 s, which is 138 frames.
    EXPECT_NEAR(opened, 138, 1) << "the heart's 1.9 s, then the dim panel's 0.4 s";
    // One heart is gone from the three that a fresh store starts with.
    EXPECT_EQ(Informations::HeartAmount(), 2);
    auto* stage = world->Find("/Game Canvas")->GetComponent<GameCanvasController>();
    ASSERT_TRUE(stage->levelBox);
    EXPECT_EQ(stage->levelBox->levelText->text, "3");
    // Changed while the stage is on screen, so the menu still has its old buttons when it returns.
    // It swaps Play for All Clear about 60 frames later, once the dim panel has faded, and not in
    // view of the player during the fade.
    Informations::SetStageIndex(TotalStage());  // the stage cleared the last stage
    world->Find("/Canvas Manager")->GetComponent<CanvasManager>()->ShowMain();
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_EQ(menu->state, State::BUSY);
    EXPECT_TRUE(Shown("/Main Canvas/Buttons/Play")) << "updated only when the dim panel is gone";
    int idle = FramesUntil([&] { return menu->state == State::IDLE; });
    EXPECT_NEAR(idle, 60, 1);
    EXPECT_FALSE(Shown("/Main Canvas/Dim Panel"));
    EXPECT_FALSE(Shown("/Main Canvas/Buttons/Play"));
    EXPECT_TRUE(Shown("/Main Canvas/Buttons/All Clear"));
    EXPECT_EQ(Alpha("/Main Canvas/Logo"), 1.0f) << "no second entrance";
}

TEST_F(MainCanvasControllerTest, TheWaitPanelFadesInAndOut) {
    LoadUsable();
    menu->ShowWaitPopup();
    // Each fade must be over within 31 frames, just over half a second. After the second one the
    // panel has to be inactive, not merely transparent.
    Frames(31);
    EXPECT_EQ(Alpha("/Main Canvas/Wait Panel"), 1.0f);
    menu->HideWaitPopup();
    Frames(31);
    EXPECT_FALSE(Shown("/Main Canvas/Wait Panel"));
}

}  // namespace
}  // namespace qd
