#pragma once
// The World owns every scene object and runs the frame.
//
// One Tick(unscaledDt): input phase -> pending start steps -> frame steps -> tweens and delayed
// calls -> end-of-frame freeing of destroyed objects -> render phase.
//
// NOTE: objects created inside a CreationBatch (scene loads, template instantiation) run their
// creation steps together when the outermost batch closes, in hierarchy order, and then become
// active; outside a batch AddComponent runs them at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameStepper.h"
#include "engine/core/FrameTime.h"
#include "engine/core/GameObject.h"

namespace qd {

class TweenEngine;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Makes an object under `parent` (null: a root object), active, with no components.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// Destroys the object and everything below it: handles go absent at once, memory is freed
    /// at the end of the frame. Destroying twice is harmless.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    /// A hidden holder for originals that are copied into the scene (ready-made subtrees): what
    /// lies under it is never found by path, stepped, drawn or created (its components get no
    /// callbacks), is inactive, and does not count in Object::LiveCount. Objects do not move
    /// between it and the scene; make them under it with CreateObject(name, &Shelf()).
    GameObject& Shelf();

    /// An absolute path ("/Root", "/Screen/Button"); null when nothing lives there.
    GameObject* Find(std::string_view path);
    /// Root objects in sibling order.
    std::vector<GameObject*> Roots() const;
    /// Every live object, depth first in sibling order (active or not).
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;

    /// Opens a creation batch: see the note at the top. Batches nest.
    void BeginCreation();
    void EndCreation();

    /// Runs one frame of `unscaledDt` seconds.
    void Tick(double unscaledDt);
    /// Runs one frame with the time the clock gives.
    void Tick(Clock& clock) { Tick(clock.NextDelta()); }

    const FrameTime& Time() const { return time; }
    void SetTimeScale(float scale) { time.timeScale = scale < 0.0f ? 0.0f : scale; }

    /// The world's tweens and delayed calls, made on first use (defined with them, in anim/).
    TweenEngine& Tweens();

    /// The root canvas's size in layout units, which every root object is placed in: the
    /// reference 1080 x 1920 until the app fits it to its output (CanvasSizeFor).
    Vec2 CanvasSize() const { return canvasSize; }
    /// Sets the root canvas's size; a size that is not finite and positive is refused with an
    /// error. On a change every live component hears of it (Component::OnCanvasResize).
    void SetCanvasSize(Vec2 size);

    /// Hooks of the app: the input phase runs first in a frame, the render phase last.
    void SetInputPhase(std::function<void()> phase) { inputPhase = std::move(phase); }
    void SetRenderPhase(std::function<void()> phase) { renderPhase = std::move(phase); }

    /// Frees what was destroyed (the end-of-frame step; Tick calls it).
    void FreeDestroyed();

private:
    friend class GameObject;
    friend class Component;

    void RunPendingCreation();
    /// Lists `object` for the open batch's creation pass, unless it or an object above it is
    /// listed already: that one's pass covers it.
    void AwaitCreation(GameObject& object);
    /// Something that decides the frame list changed: objects or components came, went, moved
    /// or switched on or off.
    void HierarchyChanged() { ++hierarchyVersion; }
    void SyncActivation(GameObject& from);
    /// The same for exactly these objects (not what lies below them), in the order given.
    void SyncActivation(const std::vector<GameObject*>& objects);
    void RunActivation(const std::vector<Component*>& changed);
    void CollectActiveComponents(GameObject& from, std::vector<Component*>& out) const;
    /// Lists the components below `from` not yet created, marking them created.
    static void CollectUncreated(GameObject& from, std::vector<Component*>& out);
    static void CollectActivationChanges(GameObject& from, std::vector<Component*>& out);
    /// Whether `c` has an activation step still to run for its object's state in the hierarchy.
    static bool ActivationDue(const Component& c, bool activeInHierarchy);
    static void CollectCreated(GameObject& from, std::vector<Component*>& out);

    std::unique_ptr<GameObject> root;      // hidden: its children are the root objects
    std::unique_ptr<GameObject> shelf;     // hidden, made on first use: see Shelf()
    std::unique_ptr<FrameStepper> tweens;  // a TweenEngine once Tweens() is first asked
    FrameTime time;
    Vec2 canvasSize{kCanvasWidth, kCanvasHeight};
    int creationDepth = 0;
    // Objects that received components inside the open batch; only their subtrees are visited
    // when it closes, so instantiating a template costs its own size, not the world's.
    std::vector<GameObject*> pendingCreation;
    // Emptied lists kept for the next creation pass (TakeList, GiveList).
    std::vector<std::vector<GameObject*>> spareObjectLists;
    std::vector<std::vector<Component*>> spareComponentLists;
    template <class T>
    static std::vector<T> TakeList(std::vector<std::vector<T>>& spares) {
        if (spares.empty()) return {};
        std::vector<T> list = std::move(spares.back());
        spares.pop_back();
        return list;
    }
    template <class T>
    static void GiveList(std::vector<std::vector<T>>& spares, std::vector<T>&& list) {
        // A list grown by one huge batch is not worth keeping around.
        constexpr std::size_t kKeepUpTo = 1024;
        if (list.capacity() == 0 || list.capacity() > kKeepUpTo || spares.size() >= 8) return;
        list.clear();
        spares.push_back(std::move(list));
    }
    std::vector<GameObject*> destroyedObjects;
    std::vector<Component*> destroyedComponents;
    // The active components in hierarchy order, collected again only after the hierarchy changed:
    // a frame of a large, unchanging scene does not walk it.
    std::vector<Component*> frameList;
    std::uint64_t hierarchyVersion = 0;
    std::uint64_t frameListVersion = ~std::uint64_t{0};
    bool frameListStarted = false;
    std::function<void()> inputPhase;
    std::function<void()> renderPhase;
};

/// Opens a creation batch for its scope.
class CreationBatch {
public:
    explicit CreationBatch(World& w) : world(w) { world.BeginCreation(); }
    ~CreationBatch() { world.EndCreation(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

private:
    World& world;
};

}  // namespace qd
