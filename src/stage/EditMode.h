#pragma once
// Keeps the countdown ring on the same object drawn as authored: redraws it every frame.

#include "platform/Component.h"
#include "platform/CountdownRing.h"
#include "platform/Object.h"
#include "platform/TypeRegistry.h"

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
