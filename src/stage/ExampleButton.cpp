/*
 * Paints an answer button in one of three looks, each a pair of colours: one for the button, one
 * for its mark. Every look goes through Paint, so a variant only overrides SetMarkColor to follow
 * along.
 */
#include "stage/ExampleButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void ExampleButton::OnCreate() {
    buttonImage = Owner().GetComponent<Image>();
    if (!buttonImage) LogError("the object has no Image");
}

// A variant's mark or label comes back with the button, through SetMarkColor.
void ExampleButton::OnActivate() { SetNormal(); }

void ExampleButton::SetCorrect() { Paint(darkBlueColor, whiteGrayColor); }

void ExampleButton::SetIncorrect() { Paint(blackPinkColor, whiteGrayColor); }

void ExampleButton::SetNormal() { Paint(whiteGrayColor, darkBlueColor); }

// Empty because the plain button has no mark.
void ExampleButton::SetMarkColor(Color) {}

// The mark is coloured even when the image is missing.
void ExampleButton::Paint(Color button, Color mark) {
    if (Image* image = buttonImage.Get()) image->color = button;
    SetMarkColor(mark);
}

void ExampleButton::Reflect(TypeBuilder<ExampleButton>& type) {
    type.Method("SetCorrect", &ExampleButton::SetCorrect)
        .Method("SetIncorrect", &ExampleButton::SetIncorrect)
        .Method("SetNormal", &ExampleButton::SetNormal);
}

}  // namespace qd
