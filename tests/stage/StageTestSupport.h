#pragma once
// Shared set-up of the stage-screen tests: the registered game types, a fresh preference store in
// memory, the real assets (templates, sounds), the language switch at "/Canvas Manager" with a
// stand-in for the canvas manager that counts the way back to the menu, and the stage screen "/Game Canvas" with its game
// panel and controller wired to the real templates. Time goes in 1/60 s frames.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameTypes.h"
#include "content/ChangeLanguage.h"
#include "engine/services/Device.h"
#include "engine/core/GameObject.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "content/WordIDs.h"
#include "engine/services/Localization.h"
#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/core/World.h"
#include "stage/GameCanvasController.h"

namespace qd::stagetest {

constexpr double kFrame = 1.0 / 60.0;

/// The canvas manager without the screens: it only counts the stage's way back to the menu.
struct FakeCanvasManager {
    int showMainCalls = 0;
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
        controller->SetShowMain([this] { ++canvasManager->showMainCalls; });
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
    FakeCanvasManager fakeCanvasManager;
    FakeCanvasManager* canvasManager = &fakeCanvasManager;
    LayoutRect* panelRect = nullptr;
    Image* panelImage = nullptr;
    GameCanvasController* controller = nullptr;
};

}  // namespace qd::stagetest
