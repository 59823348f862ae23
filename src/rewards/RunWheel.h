#pragma once
// A diagnostic: logs the piece where the wheel `pkw` stops, for a spin that starts before anything
// else sets the wheel's end handler. Placed in no scene; add it to look at a wheel's draws.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/PrizeWheel.h"

namespace qd {

class RunWheel : public Component {
    QD_COMPONENT(RunWheel)
public:
    Ref<PrizeWheel> pkw;

    static void Reflect(TypeBuilder<RunWheel>& type);

protected:
    void OnStart() override;
};

}  // namespace qd
