#pragma once
// The levels popup: every stage of the quiz table as a numbered button in a scrolling grid,
// three per row. Stages before the saved stage index are cleared and open the stage for review;
// the others, including the next stage to play, are locked. Opening it scrolls the grid to the
// row of the last cleared stage.
//
// The buttons are made once, at creation, from the stage count of the table of the language at
// that moment; a later language switch does not change their number.

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/LayoutRect.h"
#include "screens/LevelButton.h"
#include "ui/PopupController.h"

namespace qd {

class LevelsPopupController : public PopupController {
    QD_COMPONENT(LevelsPopupController)
public:
    /// Grid metrics the content height and scroll position are computed from.
    static constexpr float kRowHeight = 300.0f;
    static constexpr float kRowGap = 25.0f;
    static constexpr float kExtraHeight = 50.0f;

    /// The scrolling grid's content, parent of the buttons.
    Ref<LayoutRect> contentArea;
    TemplateRef levelButtonTemplate;
    /// Entry i stands for stage i.
    std::vector<Ref<LevelButton>> levelButtons;

    /// Refreshes every button's look from the saved stage index, scrolls to the row of the last
    /// cleared stage, then slides the popup up.
    PopupController* Show() override;

    static void Reflect(TypeBuilder<LevelsPopupController>& type);

protected:
    /// The popup's own creation step, then one button per stage.
    void OnCreate() override;
};

}  // namespace qd
