/*
 * Keeps one process-wide list of key callbacks, each tied to its owner by object id rather than
 * pointer. Add and Dispatch first drop entries whose owner no longer resolves, so an owner may die
 * without calling Remove. The list has no lock, so calls must not overlap across threads.
 */
#include "engine/services/KeyHandlers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace qd {
namespace {

struct KeyHandlerEntry {
    int id = 0;
    ObjectId owner;
    std::function<bool(std::string_view)> handler;
};

struct HandlerList {
    std::vector<KeyHandlerEntry> entries;  // oldest first
    // Counts up and is not wound back on removal, so a stale id given to Remove matches no later
    // handler.
    int nextId = 1;
};

HandlerList& Handlers() {
    static HandlerList handlers;
    return handlers;
}

void PruneDeadOwners(HandlerList& h) {
    std::erase_if(h.entries, [](const KeyHandlerEntry& e) { return Object::Resolve(e.owner) == nullptr; });
}

// An inactive owner is only passed over: its entry stays and hears keys again once active.
bool OwnerListens(const Object& owner) {
    if (const auto* component = dynamic_cast<const Component*>(&owner)) return component->IsActiveAndEnabled();
    if (const auto* object = dynamic_cast<const GameObject*>(&owner))
        return object->IsAlive() && object->ActiveInHierarchy();
    return owner.IsAlive();
}

}  // namespace

int KeyHandlers::Add(const Object& owner, std::function<bool(std::string_view key)> handler) {
    HandlerList& h = Handlers();
    PruneDeadOwners(h);
    const int id = h.nextId++;
    h.entries.push_back({id, owner.Id(), std::move(handler)});
    return id;
}

void KeyHandlers::Remove(int id) {
    std::erase_if(Handlers().entries, [id](const KeyHandlerEntry& e) { return e.id == id; });
}

bool KeyHandlers::Dispatch(std::string_view key) {
    HandlerList& h = Handlers();
    PruneDeadOwners(h);
    // Handlers may add or remove handlers while they run: walk a snapshot of ids, newest first,
    // and look each one up again before calling it.
    std::vector<int> ids;
    ids.reserve(h.entries.size());
    // With ids 1, 2 and 3 this asks 3, 2, 1; a handler added meanwhile waits for the next key.
    for (auto it = h.entries.rbegin(); it != h.entries.rend(); ++it) ids.push_back(it->id);
    for (int id : ids) {
        auto entry =
            std::find_if(h.entries.begin(), h.entries.end(), [id](const KeyHandlerEntry& e) { return e.id == id; });
        if (entry == h.entries.end()) continue;
        // Resolved again because an earlier handler may have destroyed this owner since the
        // pruning.
        const Object* owner = Object::Resolve(entry->owner);
        if (!owner || !OwnerListens(*owner)) continue;
        auto handler = entry->handler;  // the entry may go away while it runs
        if (handler && handler(key)) return true;
    }
    return false;
}

}  // namespace qd
