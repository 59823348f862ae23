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

#if defined(__SANITIZE_ADDRESS__)
#define QD_OBJECT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QD_OBJECT_POOLS 0
#endif
#endif
#ifndef QD_OBJECT_POOLS
#define QD_OBJECT_POOLS 1
#endif

#if QD_OBJECT_POOLS
// One stack of free blocks per size class of 16 bytes up to kLargest; larger objects use the
// heap. Freed blocks are kept for the next object of their class (the engine's objects live on one
// thread), and fresh ones are cut from chunks of kChunk bytes that stay for the program's life.
// NOTE: the stacks hold the addresses rather than threading a list through the blocks: taking a
// block then reads nothing from it, where a list would wait for one cold block after another.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunk = 256 * 1024;

struct Pools {
    std::vector<void*> free[kLargest / kGrain + 1];
    unsigned char* cut = nullptr;  // the unused rest of the newest chunk
    std::size_t left = 0;
};

Pools& P() {
    static Pools* pools = new Pools();  // never freed: objects may outlive every other static
    return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
#endif

}  // namespace

void* Object::operator new(std::size_t size) {
#if QD_OBJECT_POOLS
    if (size == 0 || size > kLargest) return ::operator new(size);
    Pools& pools = P();
    const std::size_t sizeClass = ClassOf(size);
    if (auto& free = pools.free[sizeClass]; !free.empty()) {
        void* block = free.back();
        free.pop_back();
        return block;
    }
    const std::size_t bytes = sizeClass * kGrain;
    if (pools.left < bytes) {
        // The rest of the old chunk is too small for this class; it goes unused.
        pools.cut = static_cast<unsigned char*>(::operator new(kChunk));
        pools.left = kChunk;
    }
    void* memory = pools.cut;
    pools.cut += bytes;
    pools.left -= bytes;
    return memory;
#else
    return ::operator new(size);
#endif
}

void Object::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
#if QD_OBJECT_POOLS
    if (size == 0 || size > kLargest) {
        ::operator delete(memory, size);
        return;
    }
    try {
        P().free[ClassOf(size)].push_back(memory);
    } catch (...) {
        // No room to note it: the block stays unused rather than freeing memory the heap never gave.
    }
#else
    ::operator delete(memory, size);
#endif
}

void* Object::operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }

void Object::operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
    ::operator delete(memory, size, alignment);
}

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
