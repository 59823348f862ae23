#pragma once
// A scene object: a name, a parent, ordered children (sibling order is draw order), its own
// active flag and a list of components. Owned by its parent (root objects by the World).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    World& GetWorld() const { return *world; }

    /// The parent, or null for a root object.
    GameObject* Parent() const;
    /// Live children only: one destroyed this frame no longer counts.
    std::size_t ChildCount() const;
    /// The i-th live child in sibling order, or null past the end.
    GameObject* Child(std::size_t i) const;
    /// Visits the live children in sibling order.
    /// NOTE: `visit` must not add, move or free children of this object (drawing and hit testing
    /// only read); game code that changes the tree iterates over a copy instead.
    template <class F>
    void ForEachChild(F&& visit) const {
        for (const auto& child : children) {
            if (child->IsAlive()) visit(*child);
        }
    }
    /// Goes up whenever a child comes, goes or moves among its siblings: a layout that placed the
    /// children by their order knows from it whether that order still holds.
    std::uint64_t ChildOrderVersion() const { return childOrderVersion; }
    /// The sibling index (draw order) under the parent.
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    /// Moves the object under `newParent` (null: a root object), as the last child.
    void SetParent(GameObject* newParent);

    /// Whether the object lies on its world's shelf (World::Shelf), out of the scene.
    bool IsShelved() const { return shelved; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Switches the object's own flag; components below run OnActivate/OnDeactivate as their
    /// hierarchy state changes.
    void SetActive(bool active);

    /// The full path, such as "/Screen/Button".
    std::string Path() const;
    /// A relative path ("Panel/Icon", ".." for the parent) or an absolute one ("/Screen").
    GameObject* Find(std::string_view path);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void AddComponent(std::unique_ptr<Component> component) { Attach(std::move(component)); }
    /// Makes room for this many children and components in all, so that adding them up to there
    /// allocates nothing more (for builders that know the count).
    /// Inside an ObjectGroup that room lies in the group's block, next to the object.
    void Reserve(std::size_t childCount, std::size_t componentCount) {
        struct Grouped {
            Grouped() { ObjectGroup::listsGrouped = true; }
            ~Grouped() { ObjectGroup::listsGrouped = false; }
        } grouped;
        children.reserve(childCount);
        components.reserve(componentCount);
    }

    /// The first live component of type T (or derived from it), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (!c->IsAlive()) continue;
            if (T* t = As<T>(c.get())) return t;
        }
        return nullptr;
    }
    /// Visits every live component of type T (or derived from it), in component order.
    template <class T, class F>
    void ForEachComponent(F&& visit) const {
        for (const auto& c : components) {
            if (!c->IsAlive()) continue;
            if (T* t = As<T>(c.get())) visit(*t);
        }
    }
    /// `component` as a T (its very type or one derived from it), or null: what a dynamic_cast
    /// tells, asked once per dynamic type. A failed dynamic_cast compares type names all the way
    /// up, and the renderer asks each component of the screen what it is every frame.
    template <class T>
    static T* As(Component* component) {
        const std::type_info& type = typeid(*component);
        // The very type (the same type_info object) needs no search of the bases.
        if (&type == &typeid(T)) return static_cast<T*>(component);
        return CastCache<T>::Cast(component, type);
    }
    template <class T>
    static const T* As(const Component* component) {
        return As<T>(const_cast<Component*>(component));
    }
    /// The first component of type T on this object or below it, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children) {
            if (!child->IsAlive() || (!includeInactive && !child->activeSelf)) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// The first component of type T on this object or, failing that, on the nearest object above
    /// it that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    using ComponentList = std::vector<std::unique_ptr<Component>, GroupAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components; }

private:
    friend class World;
    GameObject(World& world, std::string name);

    /// Where the T inside a complete object of each dynamic type met so far lies (its offset from
    /// the Component base, fixed for a given complete type), or that it has none. Kept per thread;
    /// once full, further types are answered by dynamic_cast alone.
    template <class T>
    struct CastCache {
        static constexpr std::size_t kSize = 64;  // a power of two; a game mixes a few dozen types
        static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        struct Slot {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = kNotA;
        };
        static inline thread_local Slot slots[kSize] = {};
        static T* Cast(Component* component, const std::type_info& type) {
            std::size_t i = (reinterpret_cast<std::uintptr_t>(&type) >> 4) & (kSize - 1);
            for (std::size_t n = 0; n < kSize; ++n, i = (i + 1) & (kSize - 1)) {
                Slot& slot = slots[i];
                if (slot.type == &type) {
                    if (slot.offset == kNotA) return nullptr;
                    return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + slot.offset);
                }
                if (!slot.type) {
                    T* t = dynamic_cast<T*>(component);
                    slot.type = &type;
                    slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(component) : kNotA;
                    return t;
                }
            }
            return dynamic_cast<T*>(component);
        }
    };

    void Attach(std::unique_ptr<Component> component);
    /// Sets the hierarchy flags below from the parent's; lists in `changed` (when given) every
    /// object whose flag changed and that has components with an activation step, in hierarchy
    /// order.
    void UpdateHierarchyActive(bool parentActive, std::vector<GameObject*>* changed = nullptr);
    void MarkDestroyed();
    /// Tells the children from `from` on their place in `children` again.
    void Renumber(std::size_t from);

    // The flags first, in the room the base leaves at its end (as in Component).
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool shelved = false;
    bool awaitingCreation = false;  // listed in the World's pendingCreation
    // The steps (Component::Step) of every component it was given: a pass that needs none of them
    // passes over the object without touching its components.
    std::uint8_t componentSteps = 0;
    World* world;
    GameObject* parent = nullptr;
    std::string name;
    std::vector<std::unique_ptr<GameObject>, GroupAllocator<std::unique_ptr<GameObject>>> children;
    ComponentList components;
    // The place in the parent's `children`, kept up to date so that the sibling index needs no
    // search; `deadChildren` counts the destroyed children not yet freed, which the index skips.
    std::uint32_t slot = 0;
    std::uint32_t deadChildren = 0;
    std::uint64_t childOrderVersion = 0;
};

}  // namespace qd
