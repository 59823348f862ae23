// The canvas manager on the real scene: it starts on the menu whatever the authored states of
// the two screens, plays the music from the saved setting, and switches screens only once the
// screen being left has finished (the played stage after the dim panel's 0.4 s fade, a reviewed
// stage 0.4 s after the dim panel is shown at once, the menu in the same step).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/OpacityGroup.h"
#include "screens/CanvasManager.h"
#include "screens/MainCanvasController.h"
#include "stage/GameCanvasController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Exercises the screen switch on the full scene by steering the manager directly and reading back
// which canvas is active, how opaque the dim panel is and whether music plays. Load makes a new
// world, lets a hook alter the authored objects, then ticks the one frame in which the manager
// starts, so saved values must be written before it. After that a test calls ShowGame, ShowMain or
// SetBGM and ticks frames until the switch is due. Tests that loop over cases load again for each
// one, which replaces both the world and the manager pointer.
class CanvasManagerTest : public testing::Test {
protected:
    /// Loads the scene; `beforeStart` runs before the first frame (the manager's start step).
    void Load(const std::function<void()>& beforeStart = nullptr) {
        // The new world is built before the assignment destroys the old one, so any object pointer
        // kept from an earlier Load is dead from here on.
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadScene(*world, "scenes/main", error)) << error;
        manager = world->Find("/Canvas Manager")->GetComponent<CanvasManager>();
        ASSERT_NE(manager, nullptr);
        if (beforeStart) beforeStart();
        Frames(1);
    }
    void Frames(int n) { TickFrames(*world, n); }
    void Step(double seconds) { TickSeconds(*world, seconds); }
    int FramesUntil(const std::function<bool()>& done, int limit = 600) { return TickUntil(*world, done, limit); }
    // A missing object counts as not shown, and so does one that is active itself under an
    // inactive parent.
    bool Shown(const std::string& path) {
        GameObject* object = world->Find(path);
        return object && object->ActiveInHierarchy();
    }
    bool MusicPlays() { return manager->audioPlayer && manager->audioPlayer->IsPlaying(); }
    float DimAlpha() { return world->Find("/Main Canvas/Dim Panel")->GetComponent<OpacityGroup>()->alpha; }

    ProcessState processState;  // before the world, which each Load makes anew
    std::unique_ptr<World> world;
    CanvasManager* manager = nullptr;
};

// The hook sets both canvases to the opposite of what is expected, so the checks pass only if the
// manager's start step sets them itself.
TEST_F(CanvasManagerTest, AFreshInstallStartsOnTheMenuWithTheMusicWhateverTheAuthoredScreens) {
    Load([&] {
        world->Find("/Main Canvas")->SetActive(false);
        world->Find("/Game Canvas")->SetActive(true);
    });
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Game Canvas"));
    EXPECT_TRUE(Shown("/Main Canvas/Logo")) << "the menu's entrance began in the same step";
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(manager->audioPlayer->clip.path, "sounds/music");
    EXPECT_TRUE(manager->audioPlayer->loop);
}

TEST_F(CanvasManagerTest, TheMusicFollowsTheSavedSettingAndTheSwitch) {
    struct Case {
        const char* name;
        std::optional<int> saved;
        std::optional<bool> switchOn;  // SetBGM after the start, if given
        bool plays;
    };
    // Music needs both the saved setting and the switch: SetBGM(true) over a stored 0 stays
    // silent, and so does SetBGM(false) over a stored 1.
    for (Case c : {Case{"absent reads as on", std::nullopt, std::nullopt, true},
                   Case{"stored off", 0, std::nullopt, false}, Case{"switch on, stored off", 0, true, false},
                   Case{"switch on, stored on", 1, true, true}, Case{"switch off, stored on", 1, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps the value saved by one case out of the next.
        Prefs::InstallInMemory();
        if (c.saved) Prefs::SetInt(Constants::IsPlayBGMKey, *c.saved);
        Load();
        if (c.switchOn) manager->SetBGM(*c.switchOn);
        Frames(1);
        EXPECT_EQ(MusicPlays(), c.plays);
    }
}

TEST_F(CanvasManagerTest, ThePlayedStageOpensAfterTheDimFadeAReviewedOneFourTenthsAfterTheDim) {
    struct Case {
        const char* name;
        int levelIndex;
        bool dimAtOnce;
    };
    // With 3 as the saved stage index, level 3 is the stage to play and level 1 an already cleared
    // one, so the argument alone selects the slow or the immediate dim.
    for (Case c : {Case{"played", 3, false}, Case{"reviewed", 1, true}}) {
        SCOPED_TRACE(c.name);
        Prefs::InstallInMemory();
        Informations::SetStageIndex(3);
        Load();
        // Waits out the menu's 3 s entrance (180 frames and one to spare); before its end ShowGame
        // switches without any dim.
        Frames(181);
        manager->ShowGame(c.levelIndex);
        Frames(1);
        if (c.dimAtOnce) {
            EXPECT_EQ(DimAlpha(), 1.0f);
        } else {
            EXPECT_LT(DimAlpha(), 0.2f);
        }
        int swapped = FramesUntil([&] { return Shown("/Game Canvas"); });
        // 0.4 s at 60 frames a second is 24 frames; the 1 is the frame already ticked for the
        // alpha check.
        EXPECT_NEAR(1 + swapped, 24, 1);
        EXPECT_FALSE(Shown("/Main Canvas"));
        auto* stage = world->Find("/Game Canvas")->GetComponent<GameCanvasController>();
        ASSERT_TRUE(stage->levelBox) << "the stage started";
        EXPECT_EQ(stage->levelBox->levelText->text, std::to_string(c.levelIndex + 1));
    }
}

TEST_F(CanvasManagerTest, BeforeTheEntranceHasEndedTheStageOpensAtOnce) {
    Load();
    // Only the starting frame has run, so the entrance is still going; no frame is ticked before
    // the checks, which shows that the swap happens inside the call.
    manager->ShowGame(0);
    EXPECT_TRUE(Shown("/Game Canvas"));
    EXPECT_FALSE(Shown("/Main Canvas"));
}

TEST_F(CanvasManagerTest, ShowMainSwapsInTheSameStepAndTheMenuComesBackThroughItsDimPanel) {
    Load();
    Frames(181);
    manager->ShowGame(1);
    // Half a second is past the 0.4 s wait, so the stage is up before the way back is tested.
    Step(0.5);
    ASSERT_TRUE(Shown("/Game Canvas"));
    manager->ShowMain();
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Game Canvas"));
    EXPECT_EQ(DimAlpha(), 1.0f);
    Step(0.5);
    EXPECT_GT(DimAlpha(), 0.0f);
    EXPECT_LT(DimAlpha(), 1.0f) << "fading out over 1.0 s";
}

TEST_F(CanvasManagerTest, AScreenWithoutItsControllerIsALoggedErrorAndNoSwitch) {
    Load();
    world->Destroy(world->Find("/Game Canvas"));
    Frames(1);
    // Capturing starts after the load and the removal, so the error found must come from the two
    // calls below.
    LogCapture log;
    manager->ShowGame(0);
    manager->ShowMain();
    EXPECT_TRUE(log.HasError("GameCanvasController"));
    EXPECT_TRUE(Shown("/Main Canvas"));
}

}  // namespace
}  // namespace qd
