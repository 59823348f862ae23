/*
 * Maintains the object tree, in which each parent owns its children and root objects hang from the
 * World's hidden root. Each child's slot mirrors its position in the parent's list, so every
 * insertion or removal renumbers the entries it shifts. Destroyed children stay in the list until
 * freed, and index lookups count past them only while deadChildren is nonzero. Moves and switches
 * first settle the tree and the active flags, then let the World run the activation steps.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qd {

static_assert(alignof(GameObject) <= kObjectAlign, "objects take memory aligned to kObjectAlign (Object.h)");

GameObject::GameObject(World& w, std::string objectName) : world(&w), name(std::move(objectName)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const {
    return parent && parent->parent ? parent : nullptr;  // the World's hidden root is no parent
}

std::size_t GameObject::ChildCount() const {
    // Below a destroyed object every child is destroyed too.
    return IsAlive() ? children.size() - deadChildren : 0;
}

// With children A, destroyed B and C, Child(1) steps over A, skips B and returns C.
GameObject* GameObject::Child(std::size_t i) const {
    if (deadChildren == 0 && IsAlive()) return i < children.size() ? children[i].get() : nullptr;
    for (const auto& child : children) {
        if (!child->IsAlive()) continue;
        if (i == 0) return child.get();
        --i;
    }
    return nullptr;
}

// The slot counts destroyed siblings too, so C in a list of A, destroyed B, C has slot 2 but index
// 1.
std::size_t GameObject::SiblingIndex() const {
    if (!parent) return 0;
    if (parent->deadChildren == 0) return slot;
    std::size_t index = 0;
    for (const auto& sibling : parent->children) {
        if (sibling.get() == this) return index;
        if (sibling->IsAlive()) ++index;
    }
    return index;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (!parent || !IsAlive()) return;
    auto& siblings = parent->children;
    const std::size_t from = slot;
    // Ownership moves out first, so the erase destroys an empty pointer and not this object.
    std::unique_ptr<GameObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    // Count live siblings only, so dead ones awaiting the end of the frame do not shift the index.
    auto pos = siblings.begin();
    if (parent->deadChildren == 0) {
        pos += static_cast<std::ptrdiff_t>(std::min(index, siblings.size()));
    } else {
        // Stops just after `index` live siblings; a larger index runs to the end and makes this
        // the last child.
        for (std::size_t live = 0; pos != siblings.end() && live < index; ++pos) {
            if ((*pos)->IsAlive()) ++live;
        }
    }
    const auto to = static_cast<std::size_t>(pos - siblings.begin());
    siblings.insert(pos, std::move(self));
    // Only slots between the old and new places changed: a move from 3 to 1 renumbers from 1.
    parent->Renumber(std::min(from, to));
    ++parent->childOrderVersion;
    world->HierarchyChanged();
}

void GameObject::Renumber(std::size_t from) {
    for (std::size_t i = from; i < children.size(); ++i) children[i]->slot = static_cast<std::uint32_t>(i);
}

void GameObject::SetParent(GameObject* newParent) {
    if (!IsAlive()) return;
    GameObject* target = newParent ? newParent : world->root.get();
    if (target == parent) return;
    if (!target->IsAlive()) {
        Log::Error("SetParent: \"" + Path() + "\" cannot move under a destroyed object");
        return;
    }
    if (target->shelved != shelved) {
        Log::Error("SetParent: \"" + Path() + "\" cannot move between the scene and the shelf");
        return;
    }
    // Walks up from the target, because moving under a descendant would cut the subtree off from
    // the root and make it own itself.
    for (GameObject* p = target; p; p = p->parent) {
        if (p == this) {
            Log::Error("SetParent: \"" + Path() + "\" cannot move under its own descendant");
            return;
        }
    }
    auto& siblings = parent->children;
    const std::size_t from = slot;
    std::unique_ptr<GameObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    parent->Renumber(from);
    ++parent->childOrderVersion;
    parent = target;
    // Taken before the push_back, when the size is still the index this object will get.
    slot = static_cast<std::uint32_t>(target->children.size());
    target->children.push_back(std::move(self));
    ++target->childOrderVersion;
    // Left out of the open batch's list for lying under a listed object, it may have just left it.
    if (world->creationDepth > 0) world->AwaitCreation(*this);
    world->HierarchyChanged();
    UpdateHierarchyActive(target->activeInHierarchy);
    world->SyncActivation(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active || !IsAlive()) return;
    activeSelf = active;
    world->HierarchyChanged();
    // Only objects whose state in the hierarchy changed have components to switch: an object
    // switched on under an inactive parent (or a subtree whose own flags keep it off) costs nothing.
    std::vector<GameObject*> changed;
    // Flags are updated through the whole subtree before any callback runs, so the callbacks see a
    // settled hierarchy.
    UpdateHierarchyActive(parent ? parent->activeInHierarchy : true, &changed);
    world->SyncActivation(changed);
}

void GameObject::UpdateHierarchyActive(bool parentActive, std::vector<GameObject*>* changed) {
    bool now = parentActive && activeSelf;
    if (now == activeInHierarchy) return;  // nothing below changes either
    activeInHierarchy = now;
    // Only objects with something to do as they switch on or off are worth listing.
    if (changed && (componentSteps & Component::ACTIVATE_STEP)) changed->push_back(this);
    for (auto& child : children) child->UpdateHierarchyActive(now, changed);
}

std::string GameObject::Path() const {
    if (!parent) return "/";
    // Recursion ends below the hidden root, which adds nothing: Screen gives "/Screen", then
    // Button gives "/Screen/Button".
    std::string up = parent->parent ? parent->Path() : std::string();
    return up + "/" + name;
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') return world->Find(path);
    GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Without another slash the rest becomes empty, which ends the loop after this part.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // This may reach the hidden root, so "../B" from a root object finds its sibling B;
            // climbing further gives null and ends the search.
            at = at->parent;
            continue;
        }
        GameObject* next = nullptr;
        for (const auto& child : at->children) {
            // Among live children of the same name, the first in sibling order wins.
            if (child->IsAlive() && child->name == part) {
                next = child.get();
                break;
            }
        }
        at = next;
    }
    // The hidden root and the shelf can be passed through but are never returned.
    return at && at->IsAlive() && at != world->root.get() && at != world->shelf.get() ? at : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (!IsAlive()) {
        Log::Error("AddComponent: \"" + name + "\" is destroyed; the component is dropped");
        return;
    }
    component->owner = this;
    // Asked only now, on the fully built component, because OwnSteps is virtual and compares the
    // dynamic type.
    component->stepMask = component->OwnSteps();
    componentSteps |= component->stepMask;
    Component* raw = component.get();
    components.push_back(std::move(component));
    if (shelved) {
        raw->LeaveLiveCount();  // an original to copy from: never created, never counted
        return;
    }
    world->HierarchyChanged();
    // While a creation batch is open, OnCreate and OnActivate are left to the World.
    if (world->creationDepth > 0) {
        world->AwaitCreation(*this);
        return;
    }
    raw->created = true;
    raw->OnCreate();
    // OnCreate may have destroyed the component, switched the object off or already led to its
    // activation, so all three are checked again to avoid a wrong or second OnActivate.
    if (raw->IsAlive() && activeInHierarchy && !raw->activated) {
        raw->activated = true;
        raw->OnActivate();
    }
}

// Works from the bottom up, unregistering components, then children, then the object itself; the
// lists keep their entries here.
void GameObject::MarkDestroyed() {
    for (auto& c : components) c->Unregister();
    for (auto& child : children) child->MarkDestroyed();
    Unregister();
}

}  // namespace qd
