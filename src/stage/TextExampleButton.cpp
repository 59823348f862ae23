/*
 * Applies the base button's mark colour to the choice text, and does nothing when no label is
 * assigned.
 */
#include "stage/TextExampleButton.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void TextExampleButton::SetMarkColor(Color color) {
    if (TextLabel* label = buttonText.Get()) label->color = color;
}

void TextExampleButton::Reflect(TypeBuilder<TextExampleButton>& type) {
    type.Base<ExampleButton>().Field("buttonText", &TextExampleButton::buttonText);
}

}  // namespace qd
