#pragma once
// Keeps the countdown ring on the same object drawn as authored: redraws it every frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class CountdownRing;

class EditMode : public Component {
    QD_COMPONENT(EditMode)
public:
    Ref<CountdownRing> ring;

protected:
    void OnActivate() override;
    void OnFrame() override;
};

}  // namespace qd
