/*
 * Shows one of three looks for a stage button and passes a press on a cleared stage to the menu
 * screen. Show sets the look, the stage index and the number on the labels together; a later press
 * uses the stored index. The menu's controller is found and called through the type registry by
 * name, so a wrong name shows up as a logged error at the press, not when building.
 */
#include "screens/LevelButton.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void LevelButton::SetType(LevelButtonType value) {
    type = value;
    bool normalOn = false;
    bool clearOn = false;
    bool lockOn = false;
    switch (value) {
        case LevelButtonType::NORMAL:
            normalOn = true;
            break;
        case LevelButtonType::CLEAR:
            clearOn = true;
            break;
        case LevelButtonType::LOCK:
            lockOn = true;
            break;
        // Type() then reports the new value while the child objects keep the look they had.
        default:
            return;  // stored, but no look to switch to
    }
    // Each handle looked up once: a popup of thousands of buttons does this for all of them.
    if (GameObject* normal = normalButton.Get()) normal->SetActive(normalOn);
    if (GameObject* clear = clearButton.Get()) clear->SetActive(clearOn);
    if (GameObject* lock = lockButton.Get()) lock->SetActive(lockOn);
}

void LevelButton::Show(LevelButtonType buttonType, std::int32_t index) {
    SetType(buttonType);
    currentIndex = index;
    // Widened before adding 1, so the largest 32-bit index, 2147483647, gives "2147483648" instead
    // of overflowing.
    const std::string number = std::to_string(static_cast<long long>(index) + 1);
    for (const Ref<TextLabel>& ref : levelIndexTexts) {
        if (TextLabel* label = ref.Get()) label->text = number;
    }
}

void LevelButton::OnClickNormalButton() {}

void LevelButton::OnClickClearButton() {
    // The controller is reached by type name so the stage buttons need nothing of the menu but
    // its scene.
    GameObject* menu = mainCanvas.Get();
    if (!menu) {
        LogError("no menu screen (mainCanvas) to open stage " + std::to_string(currentIndex));
        return;
    }
    TypeRegistry& registry = TypeRegistry::Get();
    Component* controller = registry.FindOn(*menu, "MainCanvasController");
    if (!controller) {
        LogError("\"" + menu->Name() + "\" has no MainCanvasController to open stage " + std::to_string(currentIndex));
        return;
    }
    std::string error;
    // The index travels as a double, which holds every 32-bit integer exactly. A successful call
    // does not mean that the stage opens: ShowDescriptions ignores the press unless the menu is
    // idle.
    if (!registry.Invoke(*controller, "ShowDescriptions", static_cast<double>(currentIndex), error)) {
        LogError("MainCanvasController::ShowDescriptions failed: " + error);
    }
}

// The look is not registered; a button counts as NORMAL until Show is called.
void LevelButton::Reflect(TypeBuilder<LevelButton>& type) {
    type.Field("normalButton", &LevelButton::normalButton)
        .Field("clearButton", &LevelButton::clearButton)
        .Field("lockButton", &LevelButton::lockButton)
        .Field("mainCanvas", &LevelButton::mainCanvas)
        .Field("levelIndexTexts", &LevelButton::levelIndexTexts)
        .Field("currentIndex", &LevelButton::currentIndex)
        .Method("OnClickNormalButton", &LevelButton::OnClickNormalButton)
        .Method("OnClickClearButton", &LevelButton::OnClickClearButton);
}

}  // namespace qd
