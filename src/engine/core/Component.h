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

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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

    /// The lifecycle steps a component type has code of its own for: the World leaves a
    /// component out of the passes of the others (and an object whose components have none of
    /// a pass's steps out of that pass), so thousands of plain parts cost those passes nothing.
    enum Step : std::uint8_t {
        CREATE_STEP = 1,
        ACTIVATE_STEP = 2,  ///< OnActivate or OnDeactivate
        START_STEP = 4,
        FRAME_STEP = 8,
        ALL_STEPS = 15,
    };
    /// This component's steps; QD_COMPONENT works it out from the type's overrides. Every step for
    /// a type without QD_COMPONENT or one deriving from a type with it without declaring its own.
    virtual std::uint8_t OwnSteps() const { return ALL_STEPS; }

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
    /// The root canvas changed size (World::SetCanvasSize): for what keeps something worked out
    /// from a size up the tree. Heard by every live component, active or not.
    virtual void OnCanvasResize() {}

    /// Leaves the frame steps until ResumeFrameSteps: for a component with a frame step that has
    /// nothing to do until something happens to it, so that thousands of idle ones cost nothing.
    void PauseFrameSteps() { noFrameStep = true; }
    /// Steps this component again from the next frame on.
    void ResumeFrameSteps();

private:
    friend class GameObject;
    friend class World;
    // The flags come first: they fill the room the base leaves at its end, so that a component
    // of no fields of its own takes 32 bytes, not 40 (thousands of them make one list).
    bool created = false;
    bool started = false;
    bool activated = false;  // OnActivate ran and OnDeactivate has not since
    bool destroying = false;
    bool noFrameStep = false;           // OnFrame is this base one
    std::uint8_t stepMask = ALL_STEPS;  // OwnSteps, taken when it joins its object
    GameObject* owner = nullptr;
};

/// For QD_COMPONENT: whether `member` (such as &Type::OnStart) is still the base's do-nothing step.
template <class M>
constexpr bool IsBaseStep(M) {
    return std::is_same_v<M, void (Component::*)()>;
}

}  // namespace qd

/// Declares a component's type name for scene files and the driver, and which lifecycle steps
/// it has (Component::OwnSteps): QD_COMPONENT(Spinner).
#define QD_COMPONENT(Name)                                                                                        \
public:                                                                                                           \
    static constexpr std::string_view kTypeName = #Name;                                                          \
    std::string_view TypeName() const override { return kTypeName; }                                              \
    std::uint8_t OwnSteps() const override {                                                                      \
        using Self = std::remove_cvref_t<decltype(*this)>;                                                        \
        if (typeid(*this) != typeid(Self)) return ALL_STEPS;                                                      \
        std::uint8_t own = 0;                                                                                     \
        if (!::qd::IsBaseStep(&Self::OnCreate)) own |= CREATE_STEP;                                               \
        if (!::qd::IsBaseStep(&Self::OnActivate) || !::qd::IsBaseStep(&Self::OnDeactivate)) own |= ACTIVATE_STEP; \
        if (!::qd::IsBaseStep(&Self::OnStart)) own |= START_STEP;                                                 \
        if (!::qd::IsBaseStep(&Self::OnFrame)) own |= FRAME_STEP;                                                 \
        return own;                                                                                               \
    }
