#pragma once
// Spins its object at a constant speed, clockwise on screen for a positive `speed`. Attached in
// scenes (spinners, rays); nothing calls it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

class rotate : public Component {
    QD_COMPONENT(rotate)
public:
    /// Degrees per second; positive turns clockwise as seen on screen.
    float speed = 0.0f;

    static void Reflect(TypeBuilder<rotate>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<LayoutRect> layoutRect;
};

}  // namespace qd
