#pragma once
// Authored references to assets, filled by the scene loader from a path without extension.

#include <string>

namespace qd {

/// An object template in assets/templates ("templates/Badge"); instantiate it with
/// SceneLoader::Instantiate.
struct TemplateRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
};

/// A sound in assets/sounds ("sounds/click"), WAV or OGG.
struct AudioClip {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace qd
