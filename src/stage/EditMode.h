#pragma once
// Keeps the countdown ring on the same object drawn as authored: redraws it every frame.

#include "engine/core/Component.h"
#include "engine/widgets/CountdownRing.h"
#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

class EditMode : public Component {
    QD_COMPONENT(EditMode)
public:
    Ref<CountdownRing> ring;

    static void Reflect(TypeBuilder<EditMode>&) {}

protected:
    void OnActivate() override;
    void OnFrame() override;
};

}  // namespace qd
