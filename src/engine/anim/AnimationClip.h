#pragma once
// An authored animation as data: tracks of keyframes on named properties of objects found by
// path. Scene files carry them; the widgets' Animator plays them.

#include <string>
#include <vector>

namespace qd {

struct AnimationKey {
    float time = 0.0f;
    std::vector<float> value;
};

struct AnimationTrack {
    std::string path;  ///< relative to the animator's object; "" is the object itself
    std::string property;
    std::vector<AnimationKey> keys;
};

struct AnimationClip {
    float duration = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

}  // namespace qd
