#pragma once
// A scene binding: a bindable method of a component on some object, with an optional argument,
// as a button's click list or a pointer trigger holds it.

#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace qd {

class GameObject;

struct Binding {
    std::string targetPath;  ///< as authored, relative to the object holding the binding
    Ref<GameObject> target;  ///< resolved by the scene loader
    std::string component;   ///< registered type name
    std::string method;      ///< registered bindable method
    std::optional<double> arg;

    /// Calls the method as a click would; false (with an error in the log) when the target is
    /// gone or no longer carries the component.
    bool Invoke() const;
};

}  // namespace qd
