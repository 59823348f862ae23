#include "stage/OXExampleButton.h"
#include "engine/scene/TypeRegistry.h"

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

void OXExampleButton::Reflect(TypeBuilder<OXExampleButton>& type) {
    type.Base<ExampleButton>().Field("oxImage", &OXExampleButton::oxImage);
}

}  // namespace qd
