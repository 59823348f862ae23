#include "screens/LevelsPopupController.h"

#include <memory>
#include <string>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/ScrollView.h"

namespace qd {
namespace {
// The stage count of a fresh reader for the current language; 0 (logged by the reader) when the
// table cannot be read.
int CurrentTotalStage() {
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    return reader ? reader->TotalStage() : 0;
}
}  // namespace

void LevelsPopupController::OnCreate() {
    PopupController::OnCreate();
    levelButtons.clear();
    if (!contentArea) {
        LogError("no contentArea for the stage buttons");
        return;
    }
    const int total = CurrentTotalStage();
    const int rows = total / 3 + (total % 3 != 0 ? 1 : 0);
    contentArea->sizeDelta = {
        0.0f, static_cast<float>(rows) * kRowHeight + static_cast<float>(rows - 1) * kRowGap + kExtraHeight};
    if (!levelButtonTemplate) {
        LogError("no levelButtonTemplate");
        return;
    }
    // Each button's creation steps run as it is made, in the order of the buttons, while its
    // parts are still in the cache: a pass over all of them at the end would fetch every button
    // from memory again. (A creation pass visits only what the instance added.)
    // The count is read again before every comparison: each read builds a new reader.
    // The buttons live and go with the popup: laid out in one run of memory, the passes over all
    // of them (Show, the first frame) read it in order.
    ObjectGroup buttons;
    for (int i = 0; i < CurrentTotalStage(); ++i) {
        GameObject* made = SceneLoader::Instantiate(GetWorld(), levelButtonTemplate, &contentArea->Owner());
        LevelButton* button = made ? made->GetComponent<LevelButton>() : nullptr;
        if (!button) {
            LogError("template \"" + levelButtonTemplate.path + "\" gave no LevelButton");
            if (made) GetWorld().Destroy(made);
            return;
        }
        levelButtons.emplace_back(button);
    }
}

PopupController* LevelsPopupController::Show() {
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        const int stageIndex = Informations::StageIndex();
        const int index = static_cast<int>(i);
        LevelButton* button = levelButtons[i].Get();
        if (!button) continue;
        button->Show(index < stageIndex ? LevelButton::LevelButtonType::CLEAR : LevelButton::LevelButtonType::LOCK,
                     index);
    }
    // The row of the last cleared stage (S - 1) comes to the top; C++ division truncates toward
    // zero, so S = 0 also gives row 0.
    const int row = (Informations::StageIndex() - 1) / 3;
    if (contentArea) {
        const float offset = static_cast<float>(row) * kRowHeight + static_cast<float>(row) * kRowGap;
        contentArea->anchoredPosition.x = 0.0f;
        // The last rows cannot come to the top: the grid stops at its end, not in blank space.
        GameObject* view = contentArea->Owner().Parent();
        if (ScrollView* scroll = view ? view->GetComponent<ScrollView>() : nullptr) {
            scroll->ScrollTo(offset);
        } else {
            LogError("the grid's parent has no ScrollView; the position is not clamped");
            contentArea->anchoredPosition.y = offset;
        }
    }
    return PopupController::Show();
}

void LevelsPopupController::Reflect(TypeBuilder<LevelsPopupController>& type) {
    type.Base<PopupController>();
    type.Field("contentArea", &LevelsPopupController::contentArea)
        .Field("levelButtonTemplate", &LevelsPopupController::levelButtonTemplate);
}

}  // namespace qd
