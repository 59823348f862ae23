#pragma once
// Shared set-up of the stage-screen tests: on top of the shared world fixture (types registered,
// a fresh process state, 1/60 s frames), the language switch at "/Canvas Manager" with a stand-in
// for the canvas manager that counts the way back to the menu, and the stage screen "/Game Canvas"
// with its game panel, controller wired to the real templates and the wrong-answer offer the cards
// name.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/ChangeLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "stage/GameCanvasController.h"
#include "support/WorldTest.h"

namespace qd::stagetest {

/// The canvas manager without the screens: it only counts the stage's way back to the menu.
struct FakeCanvasManager {
    int showMainCalls = 0;
};

class StageTest : public WorldTest {
protected:
    void SetUp() override {
        Resources::SetRoot(AssetRoot());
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
        wrongAnswerOffer = Instantiate("templates/WrongAnswerOffer", stage);
    }
    /// The assets folder the test reads; a test with its own quiz table overrides it.
    virtual std::string AssetRoot() { return QD_TEST_ASSETS; }

    /// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) { return WorldTest::FramesUntil(done, limit); }
    GameObject* Instantiate(const std::string& path, GameObject* parent) {
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, path, parent, error);
        EXPECT_NE(object, nullptr) << error;
        return object;
    }
    GameObject& Panel() { return panelRect->Owner(); }

    ChangeLanguage* language = nullptr;
    FakeCanvasManager fakeCanvasManager;
    FakeCanvasManager* canvasManager = &fakeCanvasManager;
    LayoutRect* panelRect = nullptr;
    Image* panelImage = nullptr;
    GameCanvasController* controller = nullptr;
    GameObject* wrongAnswerOffer = nullptr;
};

}  // namespace qd::stagetest
