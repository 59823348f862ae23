#pragma once
// Gives back hearts with time (HeartClock), from the frame step of an object that stays on
// whichever screen shows: the numbers are authored on it in the scene.

#include <cstdint>

#include "engine/core/Component.h"

namespace qd {

class HeartRefill : public Component {
    QD_COMPONENT(HeartRefill)
public:
    /// Minutes until a heart comes back; 0 switches the refill off.
    float refillMinutes = 20.0f;
    /// Hearts come back while the player has fewer than this.
    std::int32_t refillUpTo = 3;

    /// Settles now (the frame step does it a few times a second); the hearts given back.
    int SettleNow();

    static void Reflect(TypeBuilder<HeartRefill>& type);

protected:
    void OnStart() override { SettleNow(); }
    void OnFrame() override;

private:
    float sinceSettle = 0.0f;
};

}  // namespace qd
