#include "stage/ExampleButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void ExampleButton::OnCreate() {
    buttonImage = Owner().GetComponent<Image>();
    if (!buttonImage) LogError("the object has no Image");
}

// Through the virtual slot, so a variant also restores its mark or label.
void ExampleButton::OnActivate() { SetNormal(); }

void ExampleButton::SetCorrect() {
    if (Image* image = buttonImage.Get()) image->color = darkBlueColor;
}

void ExampleButton::SetIncorrect() {
    if (Image* image = buttonImage.Get()) image->color = blackPinkColor;
}

void ExampleButton::SetNormal() {
    if (Image* image = buttonImage.Get()) image->color = whiteGrayColor;
}

void ExampleButton::Reflect(TypeBuilder<ExampleButton>& type) {
    type.Method("SetCorrect", &ExampleButton::SetCorrect)
        .Method("SetIncorrect", &ExampleButton::SetIncorrect)
        .Method("SetNormal", &ExampleButton::SetNormal);
}

}  // namespace qd
