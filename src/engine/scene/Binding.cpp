/*
 * Carries out a binding in three lookups that each need the one before: the target object, its
 * component by registered name, then the method with the stored argument. The first that fails is
 * logged and ends the call with false.
 */
#include "engine/scene/Binding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

bool Binding::Invoke() const {
    GameObject* object = target.Get();
    if (!object) {
        Log::Error("binding " + component + "." + method + ": the target \"" + targetPath + "\" is gone");
        return false;
    }
    Component* c = TypeRegistry::Get().FindOn(*object, component);
    if (!c) {
        Log::Error("binding " + component + "." + method + ": \"" + object->Path() + "\" has no " + component);
        return false;
    }
    std::string error;
    if (!TypeRegistry::Get().Invoke(*c, method, arg, error)) {
        Log::Error("binding on \"" + object->Path() + "\": " + error);
        return false;
    }
    return true;
}

}  // namespace qd
