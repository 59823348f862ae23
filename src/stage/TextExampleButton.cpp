#include "stage/TextExampleButton.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void TextExampleButton::OnCreate() { ExampleButton::OnCreate(); }

void TextExampleButton::SetCorrect() {
    ExampleButton::SetCorrect();
    if (TextLabel* mark = buttonText.Get()) mark->color = whiteGrayColor;
}

void TextExampleButton::SetIncorrect() {
    ExampleButton::SetIncorrect();
    if (TextLabel* mark = buttonText.Get()) mark->color = whiteGrayColor;
}

void TextExampleButton::SetNormal() {
    ExampleButton::SetNormal();
    if (TextLabel* mark = buttonText.Get()) mark->color = darkBlueColor;
}

void TextExampleButton::Reflect(TypeBuilder<TextExampleButton>& type) {
    type.Base<ExampleButton>().Field("buttonText", &TextExampleButton::buttonText);
}

}  // namespace qd
