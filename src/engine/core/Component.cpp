/*
 * Puts a component's type name and object path in front of its log messages, and returns a paused
 * component to the World's frame steps.
 */
#include "engine/core/Component.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qd {
namespace {

// Reads the path through Owner(), so the component must already belong to an object; an empty
// operation drops the "::" part.
std::string Prefix(const Component& c, std::string_view operation) {
    std::string text(c.TypeName());
    if (!operation.empty()) text.append("::").append(operation);
    return text.append(" on \"").append(c.Owner().Path()).append("\": ");
}

}  // namespace

void Component::LogError(std::string_view message) const { Log::Error(Prefix(*this, {}).append(message)); }

void Component::LogError(std::string_view operation, std::string_view message) const {
    Log::Error(Prefix(*this, operation).append(message));
}

void Component::LogInfo(std::string_view message) const { Log::Info(Prefix(*this, {}).append(message)); }

void Component::ResumeFrameSteps() {
    // Calls on a component that is not paused stop here, so they cost no new collection of the
    // frame list.
    if (!noFrameStep) return;
    noFrameStep = false;
    // The frame list dropped it; the next frame collects it again in hierarchy order.
    if (owner) GetWorld().HierarchyChanged();
}

}  // namespace qd
