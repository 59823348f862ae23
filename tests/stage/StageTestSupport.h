#pragma once
// Shared set-up of the stage-screen tests: the registered game types, a fresh preference store in
// memory, the real assets (templates, sounds), the language switch at "/Canvas Manager" with a
// stand-in canvas manager that counts ShowMain, and the stage screen "/Game Canvas" with its game
// panel and controller wired to the real templates. Time goes in 1/60 s frames.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameTypes.h"
#include "content/ChangeLanguage.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LayoutRect.h"
#include "content/WordIDs.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
#include "screens/CanvasManager.h"
#include "stage/GameCanvasController.h"

namespace qd::stagetest {

constexpr double kFrame = 1.0 / 60.0;

/// The canvas manager without the screens: it only counts ShowMain, which the stage reaches by
/// path and registered type name.
class FakeCanvasManager : public CanvasManager {
public:
    int showMainCalls = 0;
    void ShowMain() override { ++showMainCalls; }

protected:
    void OnCreate() override {}
    void OnStart() override {}
};

inline void RegisterTypesOnce() {
    static const bool done = [] {
        RegisterGameTypes();
        return true;
    }();
    (void)done;
}

class StageTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTypesOnce();
        Prefs::Install(PreferenceStore::OpenInMemory());
        Resources::SetRoot(AssetRoot());
        Resources::ClearCache();
        SceneLoader::ClearCache();
        Device::ClearHistory();
        Localization::Reset();
        RegisterGameWords();
        GameObject* manager = world.CreateObject("Canvas Manager");
        language = manager->AddComponent<ChangeLanguage>();
        canvasManager = manager->AddComponent<FakeCanvasManager>();
        CreationBatch batch(world);
        GameObject* stage = world.CreateObject("Game Canvas");
        GameObject* panel = world.CreateObject("Game Panel", stage);
        panelRect = panel->AddComponent<LayoutRect>();
        panelRect->Stretch();
        panelImage = panel->AddComponent<Image>();
        panelImage->color = GameCanvasController::kRestColor;
        controller = stage->AddComponent<GameCanvasController>();
        controller->gamePanel = panelRect;
        controller->levelBoxTemplate = {"templates/LevelBox"};
        controller->quizCardTemplate = {"templates/QuizCard"};
        controller->descriptionCardTemplate = {"templates/DescriptionCard"};
        controller->stageClearTemplate = {"templates/StageClear"};
        controller->confirmPopupTemplate = {"templates/ConfirmPopup"};
    }
    void TearDown() override { Resources::SetRoot(QD_TEST_ASSETS); }

    /// The assets folder the test reads; a test with its own quiz table overrides it.
    virtual std::string AssetRoot() { return QD_TEST_ASSETS; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    /// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int frame = 1; frame <= limit; ++frame) {
            world.Tick(kFrame);
            if (done()) return frame;
        }
        return limit + 1;
    }
    GameObject* Instantiate(const std::string& path, GameObject* parent) {
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, path, parent, error);
        EXPECT_NE(object, nullptr) << error;
        return object;
    }
    GameObject& Panel() { return panelRect->Owner(); }

    World world;
    ChangeLanguage* language = nullptr;
    FakeCanvasManager* canvasManager = nullptr;
    LayoutRect* panelRect = nullptr;
    Image* panelImage = nullptr;
    GameCanvasController* controller = nullptr;
};

}  // namespace qd::stagetest
