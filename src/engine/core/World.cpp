#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace qd {

World& Component::GetWorld() const { return owner->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return IsAlive() && owner->IsAlive() && owner->ActiveInHierarchy(); }

World::World() : root(new GameObject(*this, "")) {}

World::~World() {
    // Tweens hold callbacks that may refer to components: drop them before the objects go.
    tweens.reset();
    root.reset();
    shelf.reset();
}

GameObject& World::Shelf() {
    if (!shelf) {
        shelf.reset(new GameObject(*this, ""));
        shelf->shelved = true;
        shelf->activeSelf = false;
        shelf->activeInHierarchy = false;
        shelf->LeaveLiveCount();
    }
    return *shelf;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    GameObject* under = parent ? parent : root.get();
    if (!under->IsAlive()) {
        Log::Error("CreateObject: \"" + name + "\" cannot be made under a destroyed object");
        return nullptr;
    }
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    object->parent = under;
    object->activeInHierarchy = under->activeInHierarchy;
    if (under->shelved) {
        object->shelved = true;
        object->LeaveLiveCount();
    }
    object->slot = static_cast<std::uint32_t>(under->children.size());
    GameObject* raw = object.get();
    under->children.push_back(std::move(object));
    ++under->childOrderVersion;
    HierarchyChanged();
    return raw;
}

void World::Destroy(GameObject* object) {
    if (!object || !object->IsAlive() || object->destroying || object == root.get() || object == shelf.get()) return;
    object->destroying = true;

    // Callbacks first, from a list taken up front: they may create, move or destroy objects.
    std::vector<Component*> affected;
    CollectCreated(*object, affected);
    // Mark the subtree inactive so that nothing found during the callbacks counts it as running.
    object->activeSelf = false;
    object->UpdateHierarchyActive(false);
    for (Component* c : affected) {
        if (c->activated) {
            c->activated = false;
            c->OnDeactivate();
        }
    }
    for (Component* c : affected) c->OnDestroy();

    if (!object->IsAlive()) return;  // a callback destroyed it already
    object->MarkDestroyed();
    ++object->parent->deadChildren;
    ++object->parent->childOrderVersion;
    destroyedObjects.push_back(object);
    HierarchyChanged();
}

void World::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->destroying) return;
    component->destroying = true;
    if (component->created) {
        if (component->activated) {
            component->activated = false;
            component->OnDeactivate();
        }
        component->OnDestroy();
    }
    if (!component->IsAlive()) return;
    component->Unregister();
    destroyedComponents.push_back(component);
    HierarchyChanged();
}

GameObject* World::Find(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    return root->Find(path);
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& c : root->children) {
        if (c->IsAlive()) out.push_back(c.get());
    }
    return out;
}

void World::SetCanvasSize(Vec2 size) {
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f)) {
        Log::Error("SetCanvasSize: " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                   " is no canvas size; the canvas stays as it is");
        return;
    }
    if (size == canvasSize) return;
    canvasSize = size;
    // Rare (a window resized), so a walk over everything is fine; by index, as a component may
    // add objects while it hears of it.
    ForEachObject([](GameObject& o) {
        for (std::size_t i = 0; i < o.components.size(); ++i) {
            Component& c = *o.components[i];
            if (c.IsAlive()) c.OnCanvasResize();
        }
    });
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    // By index: a visit may add children (the list may grow), never free them before the frame ends.
    struct Walker {
        const std::function<void(GameObject&)>& visit;
        void operator()(GameObject& o) const {
            for (std::size_t i = 0; i < o.children.size(); ++i) {
                GameObject& child = *o.children[i];
                if (!child.IsAlive()) continue;
                visit(child);
                (*this)(child);
            }
        }
    };
    Walker{visit}(*root);
}

void World::BeginCreation() { ++creationDepth; }

void World::EndCreation() {
    if (creationDepth == 0) return;
    if (--creationDepth == 0 && !pendingCreation.empty()) RunPendingCreation();
}

void World::AwaitCreation(GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent) {
        if (o->awaitingCreation) return;
    }
    object.awaitingCreation = true;
    pendingCreation.push_back(&object);
}

void World::RunPendingCreation() {
    // Raw pointers are safe here: nothing is freed before the end of the frame. The lists come
    // from the world's spares and go back to them: a list of thousands of instances, each closing
    // its own batch, allocates none of them again. (A creation step may open a batch of its own,
    // which takes other spares.)
    std::vector<GameObject*> touched = TakeList(spareObjectLists);
    touched.swap(pendingCreation);
    // Each object is listed once (its flag); the topmost of them, whose subtrees hold all the others,
    // are the ones to visit.
    auto coveredByAncestor = [](const GameObject* o) {
        for (const GameObject* p = o->parent; p; p = p->parent) {
            if (p->awaitingCreation) return true;
        }
        return false;
    };
    std::vector<GameObject*> tops = TakeList(spareObjectLists);
    for (GameObject* o : touched) {
        if (o->IsAlive() && !coveredByAncestor(o)) tops.push_back(o);
    }
    for (GameObject* o : touched) o->awaitingCreation = false;

    // In hierarchy order: siblings by their place (the common case, a parent filled with instances),
    // anything else by the sibling-index paths from the root.
    if (tops.size() > 1) {
        const GameObject* parent = tops.front()->parent;
        if (std::all_of(tops.begin(), tops.end(), [parent](const GameObject* o) { return o->parent == parent; })) {
            std::sort(tops.begin(), tops.end(),
                      [](const GameObject* a, const GameObject* b) { return a->slot < b->slot; });
        } else {
            auto key = [](const GameObject* o) {
                std::vector<std::size_t> path;
                for (; o && o->parent; o = o->parent) path.push_back(o->SiblingIndex());
                return std::vector<std::size_t>(path.rbegin(), path.rend());
            };
            std::vector<std::pair<std::vector<std::size_t>, GameObject*>> keyed;
            keyed.reserve(tops.size());
            for (GameObject* o : tops) keyed.emplace_back(key(o), o);
            std::sort(keyed.begin(), keyed.end());
            for (std::size_t i = 0; i < keyed.size(); ++i) tops[i] = keyed[i].second;
        }
    }

    // Every one counts as created before the first creation step runs (CollectUncreated marks them).
    std::vector<Component*> pending = TakeList(spareComponentLists);
    for (GameObject* top : tops) CollectUncreated(*top, pending);
    HierarchyChanged();
    for (Component* c : pending) {
        if (c->IsAlive()) c->OnCreate();
    }
    // Under an inactive top nothing becomes active: what was created before is off already and
    // the new components are not on yet (a creation step that switches something on runs its
    // activation itself).
    for (GameObject* top : tops) {
        if (top->IsAlive() && top->activeInHierarchy) SyncActivation(*top);
    }
    GiveList(spareComponentLists, std::move(pending));
    GiveList(spareObjectLists, std::move(tops));
    GiveList(spareObjectLists, std::move(touched));
}

void World::CollectUncreated(GameObject& from, std::vector<Component*>& out) {
    for (auto& c : from.components) {
        if (c->IsAlive() && !c->created) {
            c->created = true;
            if (c->stepMask & Component::CREATE_STEP) out.push_back(c.get());
        }
    }
    // By index: nothing is added meanwhile, but the list is the object's own.
    for (std::size_t i = 0; i < from.children.size(); ++i) {
        if (from.children[i]->IsAlive()) CollectUncreated(*from.children[i], out);
    }
}

void World::CollectCreated(GameObject& from, std::vector<Component*>& out) {
    for (auto& c : from.components) {
        if (c->IsAlive() && c->created) out.push_back(c.get());
    }
    for (auto& child : from.children) {
        if (child->IsAlive()) CollectCreated(*child, out);
    }
}

bool World::ActivationDue(const Component& c, bool activeInHierarchy) {
    // Only components that do something as they switch on or off keep track of it.
    return c.IsAlive() && c.created && (c.stepMask & Component::ACTIVATE_STEP) && c.activated != activeInHierarchy;
}

void World::CollectActivationChanges(GameObject& from, std::vector<Component*>& out) {
    if (from.componentSteps & Component::ACTIVATE_STEP) {
        for (auto& c : from.components) {
            if (ActivationDue(*c, from.activeInHierarchy)) out.push_back(c.get());
        }
    }
    for (auto& child : from.children) {
        if (child->IsAlive()) CollectActivationChanges(*child, out);
    }
}

void World::SyncActivation(GameObject& from) {
    if (from.shelved) return;
    std::vector<Component*> changed;
    CollectActivationChanges(from, changed);
    RunActivation(changed);
}

void World::SyncActivation(const std::vector<GameObject*>& objects) {
    std::vector<Component*> changed;
    for (GameObject* o : objects) {
        if (o->shelved || !o->IsAlive() || !(o->componentSteps & Component::ACTIVATE_STEP)) continue;
        for (auto& c : o->components) {
            if (ActivationDue(*c, o->activeInHierarchy)) changed.push_back(c.get());
        }
    }
    RunActivation(changed);
}

void World::RunActivation(const std::vector<Component*>& changed) {
    // Re-check each one: an earlier callback may have switched it back already.
    for (Component* c : changed) {
        if (!c->IsAlive()) continue;
        bool active = c->owner->activeInHierarchy;
        if (active == c->activated) continue;
        c->activated = active;
        if (active)
            c->OnActivate();
        else
            c->OnDeactivate();
    }
}

void World::CollectActiveComponents(GameObject& from, std::vector<Component*>& out) const {
    for (std::size_t i = 0; i < from.children.size(); ++i) {
        GameObject& child = *from.children[i];
        if (!child.IsAlive() || !child.activeInHierarchy) continue;
        // A component with neither a start nor a frame step has nothing to do in a frame.
        if (child.componentSteps & (Component::START_STEP | Component::FRAME_STEP)) {
            for (auto& c : child.components) {
                if (!c->IsAlive() || !c->created || !(c->stepMask & (Component::START_STEP | Component::FRAME_STEP)))
                    continue;
                // Paused and with no start step still to run: nothing for it in a frame until it
                // resumes (which has the list collected again).
                if (c->noFrameStep && (c->started || !(c->stepMask & Component::START_STEP))) continue;
                out.push_back(c.get());
            }
        }
        CollectActiveComponents(child, out);
    }
}

void World::Tick(double unscaledDt) {
    if (!(unscaledDt >= 0.0)) unscaledDt = 0.0;  // also catches NaN
    time.unscaledDeltaTime = static_cast<float>(unscaledDt);
    time.deltaTime = static_cast<float>(unscaledDt * time.timeScale);
    time.unscaledTime += unscaledDt;
    time.time += unscaledDt * time.timeScale;
    ++time.frameCount;

    if (inputPhase) inputPhase();

    if (frameListVersion != hierarchyVersion) {
        frameList.clear();
        CollectActiveComponents(*root, frameList);
        frameListVersion = hierarchyVersion;
        frameListStarted = false;
    }
    if (!frameListStarted) {
        const std::uint64_t version = hierarchyVersion;
        for (Component* c : frameList) {
            if (!c->started && c->IsActiveAndEnabled()) {
                c->started = true;
                c->OnStart();
            }
        }
        // Nothing came, went or woke meanwhile: every component of the list has started.
        frameListStarted = version == hierarchyVersion;
    }
    for (Component* c : frameList) {
        if (c->started && !c->noFrameStep && c->IsActiveAndEnabled()) c->OnFrame();
    }
    // Once all have started, the list only serves frame steps: those without one leave it until
    // the hierarchy changes.
    if (frameListStarted && frameListVersion == hierarchyVersion) {
        std::erase_if(frameList, [](const Component* c) { return c->noFrameStep; });
    }

    if (tweens) tweens->Advance(time.deltaTime, time.unscaledDeltaTime);
    FreeDestroyed();
    if (renderPhase) renderPhase();
}

void World::FreeDestroyed() {
    if (destroyedObjects.empty() && destroyedComponents.empty()) return;
    // Decide everything before freeing anything: a component or object whose owner or ancestor is
    // freed in this pass goes with it and must not be touched afterwards.
    std::vector<Component*> components;
    for (Component* c : destroyedComponents) {
        if (c->owner->IsAlive()) components.push_back(c);
    }
    // Every destroyed child of a live parent is freed in this pass: each such parent sheds them in
    // one sweep.
    std::vector<GameObject*> parents;
    for (GameObject* o : destroyedObjects) {
        GameObject* parent = o->parent;
        if (parent->IsAlive() && parent->deadChildren > 0) {
            parents.push_back(parent);
            parent->deadChildren = 0;
        }
    }
    destroyedComponents.clear();
    destroyedObjects.clear();

    for (Component* c : components) {
        auto& list = c->owner->components;
        list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
    }
    for (GameObject* parent : parents) {
        std::erase_if(parent->children, [](const auto& child) { return !child->IsAlive(); });
        parent->Renumber(0);
    }
    HierarchyChanged();
}

}  // namespace qd
