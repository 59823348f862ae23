#include "engine/core/Object.h"

namespace qd {
namespace {

// Slot 0 is never handed out so that {0, 0} means "no object".
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Table& T() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() {
    Table& t = T();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    objectId = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() { Unregister(); }

void Object::Unregister() {
    if (!objectId) return;
    Table& t = T();
    Slot& slot = t.slots[objectId.index];
    slot.object = nullptr;
    // Generation 0 is reserved for "no object"; skip it when the counter wraps.
    if (++slot.generation == 0) slot.generation = 1;
    t.freeSlots.push_back(objectId.index);
    if (counted) --t.live;
    objectId = {};
}

void Object::LeaveLiveCount() {
    if (!counted || !objectId) return;
    counted = false;
    --T().live;
}

Object* Object::Resolve(ObjectId target) {
    const Table& t = T();
    if (target.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[target.index];
    return slot.generation == target.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return T().live; }

}  // namespace qd
