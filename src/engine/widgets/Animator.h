#pragma once
// Plays named clips authored in scene data: each clip moves properties of objects under the
// animator's object along keyframes (linear between keys). A trigger plays the clip of that name
// from its start. Scaled time, like the other tweens of the interface.
//
// Scene data: "clips": {"show": {"duration": 0.5, "loop": false, "tracks": [
//     {"path": "Mark", "property": "scale", "keys": [[0, 0, 0], [0.3, 1.2, 1.2], [0.5, 1, 1]]}]}}
// Properties: "alpha" (opacity group), "pos", "size", "scale" (layout, 2 values), "rotation"
// (1 value), "color" (image, 4 values 0..255), "active" (1 value, on when above 0.5).

#include <map>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class Animator : public Component {
    QD_COMPONENT(Animator)
public:
    std::map<std::string, AnimationClip> clips;

    /// Plays the clip named `trigger` from its start; an unknown name is logged and ignored.
    void SetTrigger(const std::string& trigger);
    bool IsPlaying() const { return playing; }
    const std::string& CurrentClip() const { return current; }

protected:
    void OnFrame() override;

private:
    void Sample(const AnimationClip& clip, float at);
    std::string current;
    float time = 0.0f;
    bool playing = false;
};

}  // namespace qd
