/*
 * Recolours the mark's image, the images at any depth below it and the label in one call, and
 * registers the two references on top of the base button's fields.
 */
#include "stage/OXExampleButton.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void OXExampleButton::SetMarkColor(Color color) {
    if (Image* mark = oxImage.Get()) {
        mark->color = color;
        // An explicit stack walks the whole subtree, so an image two levels down is reached too.
        // An object without an Image is passed through, and its children are still visited.
        std::vector<GameObject*> below;
        mark->Owner().ForEachChild([&below](GameObject& child) { below.push_back(&child); });
        while (!below.empty()) {
            GameObject* part = below.back();
            below.pop_back();
            if (Image* image = part->GetComponent<Image>()) image->color = color;
            part->ForEachChild([&below](GameObject& child) { below.push_back(&child); });
        }
    }
    if (TextLabel* label = labelText.Get()) label->color = color;
}

void OXExampleButton::Reflect(TypeBuilder<OXExampleButton>& type) {
    type.Base<ExampleButton>()
        .Field("oxImage", &OXExampleButton::oxImage)
        .Field("labelText", &OXExampleButton::labelText);
}

}  // namespace qd
