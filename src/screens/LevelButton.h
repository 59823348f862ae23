#pragma once
// One stage button of the levels popup, made from an object template. It has three looks
// (normal, cleared, locked) as child objects, exactly one of them on; every look shows the stage
// number (index + 1). A cleared button opens its stage again for review through the menu screen
// (mainCanvas, authored as "/Main Canvas"); the other looks do nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class LevelButton : public Component {
    QD_COMPONENT(LevelButton)
public:
    enum class LevelButtonType : std::int32_t { NORMAL = 0, CLEAR = 1, LOCK = 2 };

    Ref<GameObject> normalButton;
    Ref<GameObject> clearButton;
    Ref<GameObject> lockButton;
    /// The menu screen that reviews a cleared stage: authored, so that a renamed menu fails the
    /// load of the button's template rather than the press.
    Ref<GameObject> mainCanvas;
    /// The stage number labels, one per look.
    std::vector<Ref<TextLabel>> levelIndexTexts;
    /// The stage this button stands for, counted from 0.
    std::int32_t currentIndex = 0;

    /// Switches to the look of `buttonType`, stands for stage `index` and shows index + 1.
    void Show(LevelButtonType buttonType, std::int32_t index);
    /// The current look.
    LevelButtonType Type() const { return type; }

    /// Bound to the normal look's button: no action.
    void OnClickNormalButton();
    /// Bound to the cleared look's button: asks the menu screen to open this stage for review
    /// (MainCanvasController::ShowDescriptions(currentIndex)).
    void OnClickClearButton();

    static void Reflect(TypeBuilder<LevelButton>& type);

private:
    /// Stores the look and switches the variants; a value outside the three switches nothing.
    void SetType(LevelButtonType value);

    LevelButtonType type = LevelButtonType::NORMAL;
};

}  // namespace qd
