#include "ui/ChoiceLook.h"

#include "engine/core/GameObject.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TextLabel.h"
#include "ui/Palette.h"

namespace qd {

void ShowChoice(GameObject& option, bool chosen) {
    if (auto* fill = option.GetComponent<Image>()) {
        fill->color = chosen ? Palette::DEEP_BLUE : Palette::WHITE;
        fill->edgeWidth = chosen ? 0.0f : 6.0f;
        fill->edgeColor = Palette::EDGE;
    }
    if (GameObject* label = option.Find("Label")) {
        // A gradient painted on the label carries its colour (it is multiplied by this one).
        if (auto* text = label->GetComponent<TextLabel>()) {
            text->color = chosen || text->gradient ? Palette::WHITE : Palette::DARK_BLUE;
        }
    }
    if (GameObject* tick = option.Find("Tick")) {
        tick->SetActive(chosen);
        if (auto* text = tick->GetComponent<TextLabel>()) text->color = Palette::WHITE;
    }
}

}  // namespace qd
