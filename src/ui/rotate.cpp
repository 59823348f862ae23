#include "ui/rotate.h"

#include <cmath>

#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void rotate::OnCreate() {
    layoutRect = Owner().GetComponent<LayoutRect>();
    if (!layoutRect) LogError("the object has no LayoutRect");
}

void rotate::OnFrame() {
    // Reduced effects: the element stands still where it is.
    if (!layoutRect || !Informations::DecorativeEffects()) return;
    // Layout rotation is counter-clockwise, so clockwise on screen is negative. Kept within one
    // turn so a spinner left running for hours does not lose precision.
    layoutRect->rotation = std::fmod(layoutRect->rotation - speed * GetWorld().Time().deltaTime, 360.0f);
}

void rotate::Reflect(TypeBuilder<rotate>& type) { type.Field("speed", &rotate::speed); }

}  // namespace qd
