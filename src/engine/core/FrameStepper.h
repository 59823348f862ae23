#pragma once
// What the world steps once a frame after the frame steps without knowing its type: the tweens
// and delayed calls, which live in the room above (anim/Tween.h). core sees no other room of the
// engine, so the world holds its tween engine through this interface; the room above makes it on
// first use (World::Tweens) and defines Component::After on it.

namespace qd {

class FrameStepper {
public:
    virtual ~FrameStepper() = default;
    /// The frame's phase: scaled work advances by `scaledDt`, unscaled work by `unscaledDt`.
    virtual void Advance(float scaledDt, float unscaledDt) = 0;
};

}  // namespace qd
