#pragma once
// Shared set-up of the practice-screen tests: the registered game types, a fresh preference store
// in memory, the real assets and quiz tables, the language switch at "/Canvas Manager", and the
// practice screen "/Slide Canvas" with its game panel and controller wired to the real templates.
// Its way back to the menu only counts. Time goes in 1/60 s frames; the random draw is seeded.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "content/ChangeLanguage.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "slide/QuizBox.h"
#include "slide/SlideGameCanvasController.h"

namespace qd::slidetest {

constexpr double kFrame = 1.0 / 60.0;

class SlideTest : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            RegisterGameTypes();
            return true;
        }();
        (void)registered;
        Prefs::Install(PreferenceStore::OpenInMemory());
        Resources::SetRoot(QD_TEST_ASSETS);
        Resources::ClearCache();
        SceneLoader::ClearCache();
        Localization::Reset();
        RegisterGameWords();
        Random::Seed(7);
        world.CreateObject("Canvas Manager")->AddComponent<ChangeLanguage>();

        CreationBatch batch(world);
        GameObject* screen = world.CreateObject("Slide Canvas");
        GameObject* panel = world.CreateObject("Game Panel", screen);
        panel->AddComponent<LayoutRect>()->Stretch();
        panel->AddComponent<Image>();
        controller = screen->AddComponent<SlideGameCanvasController>();
        controller->gamePanel = panel->GetComponent<LayoutRect>();
        controller->levelBoxTemplate = {"templates/LevelBox"};
        controller->quizBoxTemplate = {"templates/QuizBox"};
        controller->SetShowMain([this] { ++showMainCalls; });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int frame = 1; frame <= limit; ++frame) {
            world.Tick(kFrame);
            if (done()) return frame;
        }
        return limit + 1;
    }
    GameObject& Panel() { return controller->gamePanel->Owner(); }
    std::vector<QuizBox*> LiveBoxes() {
        std::vector<QuizBox*> boxes;
        world.ForEachObject([&](GameObject& o) {
            if (auto* box = o.GetComponent<QuizBox>()) boxes.push_back(box);
        });
        return boxes;
    }
    static bool ContentShown(const QuizBox& box) { return box.quizPanel && box.quizPanel->ActiveInHierarchy(); }
    /// The zero-based button that answers the box's quiz right or wrong.
    static int AnswerIndex(const QuizBox& box, bool right) {
        if (right) return box.quiz.answer - 1;
        return box.quiz.type == 1 ? 2 - box.quiz.answer : box.quiz.answer % 4;
    }

    World world;
    SlideGameCanvasController* controller = nullptr;
    int showMainCalls = 0;
};

}  // namespace qd::slidetest
