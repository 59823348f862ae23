#include "stage/TextExampleButton.h"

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

}  // namespace qd
