#pragma once
// Shared set-up of the practice-screen tests: on top of the shared world fixture (types registered,
// a fresh process state with the real assets and quiz tables, 1/60 s frames), the language switch
// at "/Canvas Manager" and the practice screen "/Slide Canvas" with its game panel and controller
// wired to the real templates. Its way back to the menu only counts. The random draw is seeded.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ChangeLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "slide/QuizBox.h"
#include "slide/SlideGameCanvasController.h"
#include "support/WorldTest.h"

namespace qd::slidetest {

class SlideTest : public WorldTest {
protected:
    void SetUp() override {
        Random::Seed(7);
        world.CreateObject("Canvas Manager")->AddComponent<ChangeLanguage>();

        CreationBatch batch(world);
        GameObject* screen = world.CreateObject("Slide Canvas");
        GameObject* panel = world.CreateObject("Game Panel", screen);
        panel->AddComponent<LayoutRect>()->Stretch();
        panel->AddComponent<Image>();
        controller = screen->AddComponent<SlideGameCanvasController>();
        controller->gamePanel = panel->GetComponent<LayoutRect>();
        controller->levelBoxTemplate = {"templates/PracticeBanner"};
        controller->quizBoxTemplate = {"templates/QuizBox"};
        controller->SetShowMain([this] { ++showMainCalls; });
    }

    /// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
    int FramesUntil(const std::function<bool()>& done, int limit = 1200) { return WorldTest::FramesUntil(done, limit); }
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

    SlideGameCanvasController* controller = nullptr;
    int showMainCalls = 0;
};

}  // namespace qd::slidetest
