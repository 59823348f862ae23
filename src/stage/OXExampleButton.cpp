#include "stage/OXExampleButton.h"

namespace qd {

void OXExampleButton::OnCreate() { ExampleButton::OnCreate(); }

void OXExampleButton::SetCorrect() {
    ExampleButton::SetCorrect();
    if (Image* mark = oxImage.Get()) mark->color = whiteGrayColor;
}

void OXExampleButton::SetIncorrect() {
    ExampleButton::SetIncorrect();
    if (Image* mark = oxImage.Get()) mark->color = whiteGrayColor;
}

void OXExampleButton::SetNormal() {
    ExampleButton::SetNormal();
    if (Image* mark = oxImage.Get()) mark->color = darkBlueColor;
}

}  // namespace qd
