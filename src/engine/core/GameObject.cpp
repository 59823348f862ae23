#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qd {

GameObject::GameObject(World& w, std::string objectName) : world(&w), name(std::move(objectName)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const {
    return parent && parent->parent ? parent : nullptr;  // the World's hidden root is no parent
}

std::size_t GameObject::ChildCount() const {
    std::size_t count = 0;
    for (const auto& child : children) count += child->IsAlive() ? 1 : 0;
    return count;
}

GameObject* GameObject::Child(std::size_t i) const {
    for (const auto& child : children) {
        if (!child->IsAlive()) continue;
        if (i == 0) return child.get();
        --i;
    }
    return nullptr;
}

std::size_t GameObject::SiblingIndex() const {
    if (!parent) return 0;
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
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    // Count live siblings only, so dead ones awaiting the end of the frame do not shift the index.
    auto pos = siblings.begin();
    for (std::size_t live = 0; pos != siblings.end() && live < index; ++pos) {
        if ((*pos)->IsAlive()) ++live;
    }
    siblings.insert(pos, std::move(self));
}

void GameObject::SetParent(GameObject* newParent) {
    if (!IsAlive()) return;
    GameObject* target = newParent ? newParent : world->root.get();
    if (target == parent) return;
    if (!target->IsAlive()) {
        Log::Error("SetParent: \"" + Path() + "\" cannot move under a destroyed object");
        return;
    }
    for (GameObject* p = target; p; p = p->parent) {
        if (p == this) {
            Log::Error("SetParent: \"" + Path() + "\" cannot move under its own descendant");
            return;
        }
    }
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent = target;
    target->children.push_back(std::move(self));
    UpdateHierarchyActive(target->activeInHierarchy);
    world->SyncActivation(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active || !IsAlive()) return;
    activeSelf = active;
    UpdateHierarchyActive(parent ? parent->activeInHierarchy : true);
    world->SyncActivation(*this);
}

void GameObject::UpdateHierarchyActive(bool parentActive) {
    bool now = parentActive && activeSelf;
    if (now == activeInHierarchy) return;  // nothing below changes either
    activeInHierarchy = now;
    for (auto& child : children) child->UpdateHierarchyActive(now);
}

std::string GameObject::Path() const {
    if (!parent) return "/";
    std::string up = parent->parent ? parent->Path() : std::string();
    return up + "/" + name;
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') return world->Find(path);
    GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent;
            continue;
        }
        GameObject* next = nullptr;
        for (const auto& child : at->children) {
            if (child->IsAlive() && child->name == part) {
                next = child.get();
                break;
            }
        }
        at = next;
    }
    return at && at->IsAlive() && at != world->root.get() ? at : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (!IsAlive()) {
        Log::Error("AddComponent: \"" + name + "\" is destroyed; the component is dropped");
        return;
    }
    component->owner = this;
    Component* raw = component.get();
    components.push_back(std::move(component));
    if (world->creationDepth > 0) {
        world->pendingCreation.push_back(this);
        return;
    }
    raw->created = true;
    raw->OnCreate();
    if (raw->IsAlive() && activeInHierarchy && !raw->activated) {
        raw->activated = true;
        raw->OnActivate();
    }
}

void GameObject::MarkDestroyed() {
    for (auto& c : components) c->Unregister();
    for (auto& child : children) child->MarkDestroyed();
    Unregister();
}

}  // namespace qd
