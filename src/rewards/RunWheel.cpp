/*
 * On start, gives the wheel an end handler that captures nothing, so logging does not depend on
 * this component staying alive; a later assignment to onSpinEnd replaces it.
 */
#include "rewards/RunWheel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void RunWheel::Reflect(TypeBuilder<RunWheel>& type) { type.Field("pkw", &RunWheel::pkw); }

void RunWheel::OnStart() {
    PrizeWheel* wheel = pkw.Get();
    if (!wheel) {
        LogError("no pkw wheel to watch");
        return;
    }
    wheel->onSpinEnd = [](const WheelPiece& piece) {
        Log::Error("Wheel Label " + piece.label + "Wheel Amount" + std::to_string(piece.amount));
    };
}

}  // namespace qd
