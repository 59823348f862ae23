// The levels popup: one button per stage of the table, a content height from the row count, the
// cleared/locked looks and the scroll row from the saved stage index, and a cleared button asking
// the menu screen to review its stage. Tables of N stages are written to a scratch asset root that
// borrows the real assets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollView.h"
#include "screens/LevelButton.h"
#include "screens/LevelsPopupController.h"
#include "support/TableAssets.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

using LevelButtonType = LevelButton::LevelButtonType;

/// Records what the levels buttons ask of the menu screen.
class ReviewRecorder : public Component {
public:
    static constexpr std::string_view kTypeName = "MainCanvasController";
    std::string_view TypeName() const override { return kTypeName; }
    std::vector<int> reviewed;
    void ShowDescriptions(int levelIndex) { reviewed.push_back(levelIndex); }
    static void Reflect(TypeBuilder<ReviewRecorder>& type) {
        type.Method("ShowDescriptions", &ReviewRecorder::ShowDescriptions);
    }
};

/// Puts the recorder in the registry under the menu controller's name for one test, then gives
/// the real entry back, so the buttons' lookup by type name is what is tested either way.
class RecorderRegistration {
public:
    RecorderRegistration() {
        // The real types first: registering them later would put the real entry back over ours.
        RegisterTypesOnce();
        if (const TypeInfo* real = TypeRegistry::Get().Find(ReviewRecorder::kTypeName)) saved = *real;
        TypeRegistry::Register<ReviewRecorder>();
    }
    ~RecorderRegistration() {
        if (!saved) return;
        *const_cast<TypeInfo*>(TypeRegistry::Get().Find(ReviewRecorder::kTypeName)) = *saved;
    }
    RecorderRegistration(const RecorderRegistration&) = delete;
    RecorderRegistration& operator=(const RecorderRegistration&) = delete;

private:
    std::optional<TypeInfo> saved;
};

/// A quiz table of `stages` stages.
std::string Table(int stages) {
    std::string table = "question,description,type,answer,e01,e02,e03,e04";
    for (int i = 0; i < stages; ++i) {
        table += "\nQuestion " + std::to_string(i) + ",Description " + std::to_string(i) + ",1,1";
    }
    return table;
}

class LevelsPopupTest : public WorldTest {
protected:
    void SetUp() override {
        // The game's types were registered by the fixture, before `recorder` put the stand-in in.
        GameObject* manager = world.CreateObject("Canvas Manager");
        manager->AddComponent<ChangeLanguage>();
        menu = world.CreateObject("Main Canvas");
        menu->AddComponent<LayoutRect>()->Stretch();
    }
    /// Creates the popup from its template over a table of `stages` stages.
    LevelsPopupController* Create(int stages) {
        tables.push_back(std::make_unique<TableAssets>("qd_levels_popup", Table(stages)));
        Resources::SetRoot(tables.back()->root);
        Resources::ClearCache();
        SceneLoader::ClearCache();
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, "templates/LevelsPopup", menu, error);
        EXPECT_NE(object, nullptr) << error;
        return object ? object->GetComponent<LevelsPopupController>() : nullptr;
    }
    static GameObject* Variant(const LevelButton& button, const char* name) { return button.Owner().Find(name); }

    RecorderRegistration recorder;
    GameObject* menu = nullptr;
    std::vector<std::unique_ptr<TableAssets>> tables;  // every table a test made, gone with it
};

TEST_F(LevelsPopupTest, OneButtonPerStageAndAContentHeightFromTheRows) {
    struct Case {
        int stages;
        float height;
    };
    for (Case c : {Case{0, 25.0f}, Case{1, 350.0f}, Case{7, 1000.0f}, Case{9, 1000.0f}, Case{10, 1325.0f}}) {
        SCOPED_TRACE("stages " + std::to_string(c.stages));
        LevelsPopupController* popup = Create(c.stages);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->levelButtons.size(), static_cast<std::size_t>(c.stages));
        EXPECT_EQ(popup->contentArea->Owner().ChildCount(), static_cast<std::size_t>(c.stages));
        EXPECT_FLOAT_EQ(popup->contentArea->sizeDelta.y, c.height);
        EXPECT_FLOAT_EQ(popup->contentArea->sizeDelta.x, 0.0f);
        // Created hidden, like every popup.
        EXPECT_FALSE(popup->Owner().ActiveSelf());
        world.Destroy(&popup->Owner());
        Frames(1);
    }
}

TEST_F(LevelsPopupTest, ShowClearsTheStagesBeforeTheSavedIndexAndScrollsToTheLastClearedRow) {
    struct Case {
        int stageIndex;
        float scroll;
    };
    LevelsPopupController* popup = Create(30);  // ten rows: the grid scrolls further than these rows
    ASSERT_NE(popup, nullptr);
    for (Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{3, 0.0f}, Case{4, 325.0f}, Case{7, 650.0f}, Case{10, 975.0f}}) {
        SCOPED_TRACE("stage index " + std::to_string(c.stageIndex));
        Informations::SetStageIndex(c.stageIndex);
        EXPECT_EQ(popup->Show(), popup);
        for (std::size_t i = 0; i < popup->levelButtons.size(); ++i) {
            const LevelButton& button = *popup->levelButtons[i];
            const bool cleared = static_cast<int>(i) < c.stageIndex;
            EXPECT_EQ(button.Type(), cleared ? LevelButtonType::CLEAR : LevelButtonType::LOCK) << "button " << i;
            EXPECT_EQ(button.currentIndex, static_cast<int>(i));
            EXPECT_FALSE(Variant(button, "Normal")->ActiveSelf());
            EXPECT_EQ(Variant(button, "Clear")->ActiveSelf(), cleared) << "button " << i;
            EXPECT_EQ(Variant(button, "Lock")->ActiveSelf(), !cleared) << "button " << i;
        }
        EXPECT_FLOAT_EQ(popup->contentArea->anchoredPosition.x, 0.0f);
        EXPECT_FLOAT_EQ(popup->contentArea->anchoredPosition.y, c.scroll);
    }
}

TEST_F(LevelsPopupTest, ALongTableScrollsNoFurtherThanTheGridsEnd) {
    LevelsPopupController* popup = Create(152);
    ASSERT_NE(popup, nullptr);
    auto* scroll = popup->contentArea->Owner().Parent()->GetComponent<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    for (int stageIndex : {120, 142, 150, 152}) {
        SCOPED_TRACE("stage index " + std::to_string(stageIndex));
        Informations::SetStageIndex(stageIndex);
        popup->Show();
        Frames(30);  // slid up: the view has its shown size
        const float offset = popup->contentArea->anchoredPosition.y;
        scroll->ScrollBy(0.0f);  // what a first wheel notch or drag would clamp to
        EXPECT_FLOAT_EQ(popup->contentArea->anchoredPosition.y, offset) << "already within the range";
        const float wanted = static_cast<float>((stageIndex - 1) / 3) * 325.0f;
        EXPECT_LE(offset, wanted);
        scroll->ScrollBy(-120.0f);
        EXPECT_FLOAT_EQ(popup->contentArea->anchoredPosition.y, offset - 120.0f) << "one notch moves one notch";
    }
}

TEST_F(LevelsPopupTest, EveryLookShowsTheStageNumber) {
    LevelsPopupController* popup = Create(12);
    ASSERT_NE(popup, nullptr);
    Informations::SetStageIndex(5);
    popup->Show();
    for (std::size_t i = 0; i < popup->levelButtons.size(); ++i) {
        const LevelButton& button = *popup->levelButtons[i];
        ASSERT_EQ(button.levelIndexTexts.size(), 3u);
        for (const Ref<TextLabel>& label : button.levelIndexTexts) {
            EXPECT_EQ(label->text, std::to_string(i + 1)) << label->Owner().Path();
        }
    }
}

TEST_F(LevelsPopupTest, ShowSlidesThePopupUpThroughTheBase) {
    LevelsPopupController* popup = Create(4);
    ASSERT_NE(popup, nullptr);
    popup->Show();
    EXPECT_TRUE(popup->Owner().ActiveSelf());
    Frames(26);
    const LayoutRect& rect = *popup->Owner().GetComponent<LayoutRect>();
    EXPECT_NEAR(rect.anchorMin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.anchorMax.y, 0.95f, 1e-4f);
}

TEST_F(LevelsPopupTest, OnlyAClearedButtonAsksTheMenuToReviewItsStage) {
    ReviewRecorder* menuController = menu->AddComponent<ReviewRecorder>();
    LevelsPopupController* popup = Create(6);
    ASSERT_NE(popup, nullptr);
    Informations::SetStageIndex(3);
    popup->Show();
    Step(0.5);

    Variant(*popup->levelButtons[2], "Clear")->GetComponent<Button>()->Click();
    EXPECT_EQ(menuController->reviewed, std::vector<int>{2});
    // Locked looks carry no button; the normal look's does nothing.
    EXPECT_EQ(Variant(*popup->levelButtons[4], "Lock")->GetComponent<Button>(), nullptr);
    popup->levelButtons[4]->OnClickNormalButton();
    EXPECT_EQ(menuController->reviewed, std::vector<int>{2});
    EXPECT_EQ(Informations::StageIndex(), 3);
}

TEST_F(LevelsPopupTest, AClearedButtonWithoutAMenuScreenLogsAndDoesNothing) {
    LevelsPopupController* popup = Create(3);
    ASSERT_NE(popup, nullptr);
    Informations::SetStageIndex(3);
    popup->Show();
    LogCapture log;
    popup->levelButtons[0]->OnClickClearButton();
    EXPECT_TRUE(log.HasError("MainCanvasController"));
}

}  // namespace
}  // namespace qd
