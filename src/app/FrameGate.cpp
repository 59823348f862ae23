#include "app/FrameGate.h"

#include <algorithm>

#include "engine/anim/Tween.h"

namespace qd {

void FrameGate::Framed(bool drewNow, double now) {
    // An event may have started anything: the quiet counts from the frames after it.
    if (drewNow || woken) quietSince = now;
    lastFrame = now;
    drew = drewNow;
    woken = false;
}

double FrameGate::Gap(const TweenEngine& tweens, float timeScale, double minFrame) const {
    if (drew || woken) return minFrame;
    const bool unseen = lastFrame - quietSince >= kUnseenSeconds;
    return std::max(minFrame, std::min(tweens.NextDue(timeScale, unseen), kIdleSeconds));
}

}  // namespace qd
