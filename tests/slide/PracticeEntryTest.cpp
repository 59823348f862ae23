// The way into the practice run and back, on the real main scene: the practice buttons are
// offered (on the menu and in the levels popup) only once a stage is cleared; a press opens the
// practice screen after the menu's 0.4 s dim without spending a heart; the exit returns to the
// menu; and nothing the player owns has changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/OpacityGroup.h"
#include "screens/MainCanvasController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

const std::string kMenuPractice = "/Main Canvas/Buttons/Practice";
const std::string kPopupPractice = "/Main Canvas/Levels Popup/Practice";

class PracticeEntryTest : public testing::Test {
protected:
    /// Loads the scene with `stageIndex` saved and plays the menu's entrance.
    void Launch(int stageIndex) {
        Informations::SetStageIndex(stageIndex);
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadScene(*world, "scenes/main", error)) << error;
        Step(3.5);
    }
    void Step(double seconds) { TickSeconds(*world, seconds); }
    bool Shown(const std::string& path) {
        GameObject* object = world->Find(path);
        return object && object->ActiveInHierarchy();
    }
    void Click(const std::string& path) {
        Button* button = world->Find(path)->GetComponent<Button>();
        ASSERT_TRUE(button->IsInteractable()) << path;
        button->Click();
    }
    MainCanvasController& Menu() { return *world->Find("/Main Canvas")->GetComponent<MainCanvasController>(); }

    ProcessState processState;  // before the world, which each Launch makes anew
    std::unique_ptr<World> world;
};

TEST_F(PracticeEntryTest, ThePracticeButtonsAreOfferedOnlyOnceAStageIsCleared) {
    for (int stageIndex : {0, 1}) {
        SCOPED_TRACE(stageIndex);
        Launch(stageIndex);
        EXPECT_EQ(Shown(kMenuPractice), stageIndex == 1);
        Menu().OnClickLevelsButton();
        Step(1.0);
        EXPECT_EQ(Shown(kPopupPractice), stageIndex == 1);
        if (stageIndex == 1) {
            EXPECT_FLOAT_EQ(world->Find(kMenuPractice)->GetComponent<OpacityGroup>()->alpha, 1.0f);
        }
    }
    // A press that reaches the menu anyway (a stray binding) opens nothing.
    Launch(0);
    LogCapture log;
    Menu().OnClickPracticeButton();
    Step(1.0);
    EXPECT_TRUE(log.HasError("nothing to practise"));
    EXPECT_TRUE(Shown("/Main Canvas"));
    EXPECT_FALSE(Shown("/Slide Canvas"));
}

TEST_F(PracticeEntryTest, PracticeOpensAfterTheDimAndComesBackWithHeartsAndProgressUnchanged) {
    Launch(2);
    const int hearts = Informations::HeartAmount();
    Click(kMenuPractice);
    Step(0.3);
    EXPECT_TRUE(Shown("/Main Canvas")) << "the menu dims first";
    Step(0.2);
    EXPECT_FALSE(Shown("/Main Canvas"));
    EXPECT_TRUE(Shown("/Slide Canvas"));
    EXPECT_FALSE(Shown("/Game Canvas"));
    Step(4.0);
    EXPECT_TRUE(Shown("/Slide Canvas/Game Panel/Quiz Box 1/Content"));

    Click("/Slide Canvas/Top Bar/Exit");
    EXPECT_TRUE(Shown("/Main Canvas")) << "back in the same step";
    EXPECT_FALSE(Shown("/Slide Canvas"));
    Step(1.1);
    EXPECT_EQ(Menu().state, MainCanvasController::State::IDLE);
    EXPECT_EQ(Informations::HeartAmount(), hearts);
    EXPECT_EQ(Informations::StageIndex(), 2);
    EXPECT_FALSE(Prefs::HasKey("CURRENT_HEART_AMOUNT"));

    // From the levels popup: the popup closes and the practice opens.
    Menu().OnClickLevelsButton();
    Step(1.0);
    Click(kPopupPractice);
    EXPECT_FALSE(Menu().currentPopupController);
    Step(0.5);
    EXPECT_TRUE(Shown("/Slide Canvas"));
}

}  // namespace
}  // namespace qd
