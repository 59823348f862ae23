#pragma once
// Keeps its object switched on or off by the stored music choice ("Playbg"), every frame; writes
// the default 1 on a fresh install. Once it has switched its object off its frame step no longer
// runs: the music pair's `bgmusic` switches it back on. Put it on the music object itself.
//
// It looks first at its creation, before the object is first switched on: with music off, a
// player that plays when switched on never starts, not even for a frame.

#include "engine/core/Component.h"

namespace qd {

class playbg : public Component {
    QD_COMPONENT(playbg)
public:
    static void Reflect(TypeBuilder<playbg>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace qd
