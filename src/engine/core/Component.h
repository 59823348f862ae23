#pragma once
// The base of every component: behaviour attached to a scene object.
//
// Lifecycle, in hierarchy order (depth first, sibling order) within each phase:
//  - OnCreate      when the object is created (scene load, template instantiation, AddComponent),
//                  before the creator's call returns, whatever the active flags;
//  - OnActivate    each time the object becomes active in the hierarchy;
//  - OnStart       once, before the first OnFrame, in the first frame the object is active;
//  - OnFrame       every frame while active in the hierarchy;
//  - OnDeactivate  each time it stops being active in the hierarchy (also before OnDestroy);
//  - OnDestroy     when it or its object is destroyed.

#include <functional>
#include <string_view>

#include "engine/core/Object.h"

namespace qd {

class GameObject;
class World;
class Tween;
enum class TimeMode;
/// Lists a component type's authored fields and bindable methods (engine/scene/TypeRegistry.h).
/// A component declares `static void Reflect(TypeBuilder<Self>& type);` and defines it in its .cpp.
template <class T>
class TypeBuilder;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& Owner() const { return *owner; }
    World& GetWorld() const;
    /// True while the owner is active in the hierarchy and neither it nor this is destroyed.
    bool IsActiveAndEnabled() const;

    /// The registered type name (scene files, the automation driver).
    virtual std::string_view TypeName() const { return "Component"; }

    /// Logs an error about this component: `Type on "/path": message`.
    void LogError(std::string_view message) const;
    /// Logs an error about one operation of it: `Type::Operation on "/path": message`.
    void LogError(std::string_view operation, std::string_view message) const;
    /// The same prefixes on a plain line.
    void LogInfo(std::string_view message) const;

    /// Runs `work` after `seconds`, in unscaled time unless `mode` says otherwise. The call is
    /// linked to this component: it is dropped, never run, once the component is destroyed, so
    /// `work` may use `this`.
    Tween& After(float seconds, std::function<void()> work);
    Tween& After(float seconds, std::function<void()> work, TimeMode mode);

protected:
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnStart() {}
    /// NOTE: an override never calls this one: it only tells the World that this component has
    /// no frame step, so later frames skip it.
    virtual void OnFrame() { noFrameStep = true; }
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

    /// Leaves the frame steps until ResumeFrameSteps: for a component with a frame step that has
    /// nothing to do until something happens to it, so that thousands of idle ones cost nothing.
    void PauseFrameSteps() { noFrameStep = true; }
    /// Steps this component again from the next frame on.
    void ResumeFrameSteps();

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool created = false;
    bool started = false;
    bool activated = false;  // OnActivate ran and OnDeactivate has not since
    bool destroying = false;
    bool noFrameStep = false;  // OnFrame is this base one
};

}  // namespace qd

/// Declares a component's type name for scene files and the driver: QD_COMPONENT(Spinner).
#define QD_COMPONENT(Name)                               \
public:                                                  \
    static constexpr std::string_view kTypeName = #Name; \
    std::string_view TypeName() const override { return kTypeName; }
