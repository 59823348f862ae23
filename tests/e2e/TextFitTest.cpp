// No text leaves its box: every word of both word tables laid out in every label that shows it,
// the longest quiz texts of both tables in every place a quiz shows them, and the sentences the
// code builds, at the window's scale and the full reference scale. A label passes when its text
// block stays inside its rectangle less its padding (to the layout's own half-pixel slack).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/LocalizedLabel.h"
#include "engine/widgets/TextLabel.h"
#include "slide/QuizBox.h"
#include "stage/DescriptionPanelController.h"
#include "stage/NextDescriptionPanelController.h"
#include "stage/NextPanelController.h"
#include "stage/QuizPanelController.h"
#include "stage/TextExampleButton.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kScales[] = {0.5f, 1.0f};  // the 540 x 960 window, a 1080 x 1920 screenshot
constexpr std::size_t kLongest = 6;        // quiz texts per field, table and kind of length

int CodePoints(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

int LongestWord(const std::string& s) {
    int longest = 0, run = 0;
    for (char c : s) {
        if (c == ' ' || c == '\n') {
            run = 0;
        } else if ((c & 0xC0) != 0x80) {
            longest = std::max(longest, ++run);
        }
    }
    return longest;
}

/// The texts of `field` with the most letters and with the longest words, across both tables.
std::vector<std::string> LongestTexts(const std::vector<Quiz>& quizzes, std::optional<std::string> Quiz::*field) {
    std::vector<std::string> all;
    for (const Quiz& quiz : quizzes) {
        if ((quiz.*field) && !(quiz.*field)->empty()) all.push_back(*(quiz.*field));
    }
    std::vector<std::string> picked;
    for (auto measure : {CodePoints, LongestWord}) {
        std::sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return measure(a) > measure(b); });
        picked.insert(picked.end(), all.begin(),
                      all.begin() + static_cast<std::ptrdiff_t>(std::min(kLongest, all.size())));
    }
    return picked;
}

class TextFitTest : public WorldTest {
protected:
    void SetUp() override {
        std::string error;
        renderer = Renderer::CreateHeadless(540, 960, error);  // opens the font library
        ASSERT_NE(renderer, nullptr) << error;
        ASSERT_TRUE(SceneLoader::LoadScene(world, "scenes/main", error)) << error;
        // What the stage and practice screens make at run time, where they make it.
        for (const char* tmpl : {"templates/QuizCard", "templates/DescriptionCard", "templates/QuizDescriptionCard",
                                 "templates/LevelBox", "templates/StageClear", "templates/ConfirmPopup"}) {
            ASSERT_NE(SceneLoader::Instantiate(world, tmpl, world.Find("/Game Canvas/Game Panel"), error), nullptr)
                << error;
        }
        for (const char* tmpl : {"templates/QuizBox", "templates/PracticeBanner"}) {
            ASSERT_NE(SceneLoader::Instantiate(world, tmpl, world.Find("/Slide Canvas/Game Panel"), error), nullptr)
                << error;
        }
        for (const char* language : {"English", "Turkish"}) {
            std::ifstream in(fs::path(QD_TEST_ASSETS) / "Words" / (std::string(language) + ".json"));
            words.push_back(json::parse(in));
            auto reader = std::make_unique<CSVReader>(std::string("Data/") + language + "_quizzes");
            for (int stage = 0; stage < reader->TotalStage(); ++stage) {
                if (auto quizzes = reader->Read(stage))
                    quizList.insert(quizList.end(), quizzes->begin(), quizzes->end());
            }
        }
        ASSERT_FALSE(quizList.empty());
    }

    /// Every label on objects carrying component `T`, through `field`.
    template <typename T>
    std::vector<TextLabel*> LabelsOf(Ref<TextLabel> T::*field) {
        std::vector<TextLabel*> labels;
        world.ForEachObject([&](GameObject& o) {
            T* c = o.GetComponent<T>();
            if (TextLabel* label = c ? (c->*field).Get() : nullptr) labels.push_back(label);
        });
        return labels;
    }

    /// Lays `text` out in `label` at every scale; records a failure that names the place.
    void ExpectFits(TextLabel& label, const std::string& text) {
        // Copies of one template (a button per stage) share their path: one check stands for all.
        // An object may carry several labels; the one meant is told by its place among them.
        const auto& parts = label.Owner().Components();
        const auto place = std::find_if(parts.begin(), parts.end(), [&](const auto& c) { return c.get() == &label; });
        const std::string key = label.Owner().Path() + '#' + std::to_string(place - parts.begin());
        if (!done.insert(key + '\x1f' + text).second) return;
        label.text = text;
        const Vec2 size = LayoutRect::PlacementOf(label.Owner()).size;
        const float pad = label.padding;
        // The room it has: the rectangle less its padding and insets.
        const InsetArea area = InsetWithin({size.x - 2.0f * pad, size.y - 2.0f * pad}, label.insetMin, label.insetMax);
        const float x0 = pad + area.origin.x, y0 = pad + area.origin.y;
        for (float scale : kScales) {
            TextCache cache(nullptr);
            TextLayout* layout = cache.Layout(label, size, scale);
            ASSERT_NE(layout, nullptr) << "no font";
            const float slack = 0.5f / scale + 0.01f;
            const bool fits = layout->left >= x0 - slack && layout->right <= x0 + area.size.x + slack &&
                              layout->bottom >= y0 - slack && layout->top <= y0 + area.size.y + slack;
            EXPECT_TRUE(fits) << key << " (" << size.x << " x " << size.y << ", padding " << pad << ", scale " << scale
                              << ") overflows with \"" << text << "\": text block " << layout->left << ".."
                              << layout->right << " x " << layout->bottom << ".." << layout->top << " at size "
                              << layout->fontSize;
        }
    }

    std::unique_ptr<Renderer> renderer;
    std::vector<json> words;
    std::vector<Quiz> quizList;
    std::set<std::string> done;
};

TEST_F(TextFitTest, EveryWordOfBothTablesFitsEveryLabelThatShowsIt) {
    int labels = 0;
    world.ForEachObject([&](GameObject& o) {
        const auto* localized = o.GetComponent<LocalizedLabel>();
        TextLabel* label = localized ? localized->Label() : nullptr;
        if (!label) return;
        ASSERT_GE(localized->wordId, 0);
        ASSERT_LT(localized->wordId, kWordCount);
        ++labels;
        for (const json& table : words) {
            ExpectFits(*label, table.at(std::string(kWordNames[static_cast<std::size_t>(localized->wordId)])));
        }
    });
    EXPECT_GT(labels, 20) << "the scene and templates were searched";
}

TEST_F(TextFitTest, TheLongestQuizTextsFitWhereverAQuizShowsThem) {
    struct Place {
        std::vector<TextLabel*> labels;
        std::optional<std::string> Quiz::*field;
    };
    std::vector<TextLabel*> descriptions = LabelsOf(&NextPanelController::descriptionText);
    for (TextLabel* l : LabelsOf(&DescriptionPanelController::descriptionText)) descriptions.push_back(l);
    for (TextLabel* l : LabelsOf(&NextDescriptionPanelController::descriptionText)) descriptions.push_back(l);
    for (TextLabel* l : LabelsOf(&QuizBox::descriptionText)) descriptions.push_back(l);
    std::vector<TextLabel*> questions = LabelsOf(&QuizPanelController::quizText);
    for (TextLabel* l : LabelsOf(&QuizBox::quizText)) questions.push_back(l);
    std::vector<TextLabel*> choices = LabelsOf(&TextExampleButton::buttonText);
    for (TextLabel* l : LabelsOf(&QuizBox::answerText)) choices.push_back(l);
    const Place places[] = {{questions, &Quiz::question}, {descriptions, &Quiz::description},
                            {choices, &Quiz::e01},        {choices, &Quiz::e02},
                            {choices, &Quiz::e03},        {choices, &Quiz::e04}};
    for (const Place& place : places) {
        ASSERT_FALSE(place.labels.empty());
        const std::vector<std::string> texts = LongestTexts(quizList, place.field);
        for (TextLabel* label : place.labels) {
            for (const std::string& text : texts) ExpectFits(*label, text);
        }
    }
}

TEST_F(TextFitTest, TheSentencesTheCodeBuildsFitTheirLabels) {
    const std::vector<TextLabel*> messages = LabelsOf(&NextPanelController::levelUpMessageText);
    ASSERT_FALSE(messages.empty());
    for (TextLabel* label : messages) {
        for (bool english : {true, false}) {
            for (int remaining : {1, 9, 10, 100})
                ExpectFits(*label, NextPanelController::LevelUpMessage(english, remaining));
        }
    }
}

}  // namespace
}  // namespace qd
