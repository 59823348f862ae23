#pragma once
// A ring behind a button that pulses outwards forever to draw the eye: every 2 s it grows from
// its size to one and a half times it while fading from opaque white to transparent, then starts
// again. The main menu plays it on its play and shop buttons. With reduced effects (the graphics
// setting off) a playing ring is held hidden, and pulses again once they are back.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class CircleEffect : public Component {
    QD_COMPONENT(CircleEffect)
public:
    /// The ring: an object with an Image and a LayoutRect, authored in the scene.
    Ref<GameObject> circleEffect;
    /// Whether the pulse is running.
    bool isPlay = false;

    /// Starts the pulse from scale 1 and opaque white; does nothing while it runs.
    void Play();
    /// Stops the pulse where it is and switches the ring off.
    void Stop();

    static void Reflect(TypeBuilder<CircleEffect>& type);

protected:
    void OnFrame() override;

private:
    void Pulse();
    void Still();
    bool held = false;  // playing, but hidden while effects are reduced
};

}  // namespace qd
