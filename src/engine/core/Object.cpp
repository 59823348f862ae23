#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QD_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define QD_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define QD_POISON(at, size) ((void)(at), (void)(size))
#define QD_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace qd {
namespace {

// Slot 0 is never handed out so that {0, 0} means "no object".
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

/// Slots in chunks that never move: the table grows without copying what it holds (a list of
/// a hundred thousand buttons makes three million objects), and a handle's slot stays put.
struct Table {
    static constexpr std::uint32_t kChunkBits = 14;
    static constexpr std::uint32_t kChunkSlots = std::uint32_t{1} << kChunkBits;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    std::uint32_t size = 0;  // slots handed out so far, the never-used slot 0 included
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;

    Slot& operator[](std::uint32_t index) { return chunks[index >> kChunkBits][index & (kChunkSlots - 1)]; }
    std::uint32_t Add() {
        if ((size & (kChunkSlots - 1)) == 0) chunks.push_back(std::make_unique<Slot[]>(kChunkSlots));
        if (size == 0) size = 1;  // slot 0 is never handed out
        return size++;
    }
};

// Made with the first object and never taken apart: objects that live in statics may register
// and leave at any time, even while the program ends, and no lookup pays for a guard.
Table* handleTable = nullptr;

Table& T() {
    if (!handleTable) [[unlikely]]
        handleTable = new Table;
    return *handleTable;
}

// Objects and components need no more than kObjectAlign: a header of one pointer (padded to
// that) in front of each keeps them aligned.
constexpr std::size_t kGroupAlign = kObjectAlign;
constexpr std::size_t RoundToGroupAlign(std::size_t n) { return (n + kGroupAlign - 1) / kGroupAlign * kGroupAlign; }

/// A run of memory that an ObjectGroup hands out from the front; freed with its last object.
struct GroupBlock {
    std::size_t live = 0;  // objects in it not yet freed
    std::size_t size = 0;  // bytes after the block's own header
    std::size_t used = 0;
    bool open = true;          // a group may still place objects in it
    bool onHugePages = false;  // from aligned_alloc, not operator new
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this) + RoundToGroupAlign(sizeof(GroupBlock)); }
};

/// In front of every object's memory: where it came from (null: the general heap).
struct alignas(kGroupAlign) GroupHeader {
    GroupBlock* block = nullptr;
};
static_assert(sizeof(GroupHeader) == kGroupAlign);

// The outermost open group of this thread and the block it fills.
thread_local ObjectGroup* openObjectGroup = nullptr;
thread_local GroupBlock* openGroupBlock = nullptr;

// Blocks this large are laid on whole huge pages where the system offers them: a big build (a
// list of ten thousand buttons) then costs a few hundred page faults instead of tens of
// thousands, and the walks over it later miss the address cache far less.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

GroupBlock* NewGroupBlock(std::size_t bytes) {
    std::size_t total = RoundToGroupAlign(sizeof(GroupBlock)) + bytes;
    void* memory = nullptr;
    bool onHugePages = false;
#if defined(__linux__)
    if (total >= kHugePage) {
        total = (total + kHugePage - 1) / kHugePage * kHugePage;
        memory = std::aligned_alloc(kHugePage, total);
        if (memory) {
            madvise(memory, total, MADV_HUGEPAGE);  // advice only: without it the pages are small
            onHugePages = true;
        }
    }
#endif
    if (!memory) memory = ::operator new(total);
    GroupBlock* block = new (memory) GroupBlock;
    block->size = total - RoundToGroupAlign(sizeof(GroupBlock));
    block->onHugePages = onHugePages;
    QD_POISON(block->Data(), block->size);
    return block;
}

void FreeGroupBlock(GroupBlock* block) {
    QD_UNPOISON(block->Data(), block->size);
    const bool onHugePages = block->onHugePages;
    block->~GroupBlock();
    if (onHugePages) {
        std::free(block);
    } else {
        ::operator delete(static_cast<void*>(block));
    }
}

/// The group no longer places objects in `block`: it goes now if nothing lives in it.
void CloseGroupBlock(GroupBlock* block) {
    block->open = false;
    if (block->live == 0) FreeGroupBlock(block);
}

}  // namespace

Object::Object() { ++T().live; }

Object::~Object() { Unregister(); }

void Object::TakeSlot() const {
    Table& t = T();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = t.Add();
    }
    Slot& slot = t[index];
    slot.object = const_cast<Object*>(this);
    objectId = {index, slot.generation};
}

void Object::Unregister() {
    if (objectId.index == kDead) return;
    Table& t = T();
    if (objectId.generation != 0) {
        Slot& slot = t[objectId.index];
        slot.object = nullptr;
        // Generation 0 is reserved for "no object"; skip it when the counter wraps.
        if (++slot.generation == 0) slot.generation = 1;
        t.freeSlots.push_back(objectId.index);
    }
    if (counted) --t.live;
    objectId = {kDead, 0};
}

void Object::LeaveLiveCount() {
    if (!counted || !IsAlive()) return;
    counted = false;
    --T().live;
}

Object* Object::Resolve(ObjectId target) {
    Table& t = T();
    if (target.index >= t.size) return nullptr;
    const Slot& slot = t[target.index];
    return slot.generation == target.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return T().live; }

void* Object::operator new(std::size_t size) { return ObjectGroup::Take(size, true); }

void Object::operator delete(void* memory, std::size_t size) noexcept { ObjectGroup::Release(memory, size); }

void* ObjectGroup::Take(std::size_t size, bool grouped) {
    const std::size_t bytes = RoundToGroupAlign(sizeof(GroupHeader) + size);
    GroupHeader* header;
    if (openObjectGroup && grouped) {
        if (!openGroupBlock || openGroupBlock->size - openGroupBlock->used < bytes) {
            // A group that outgrows what was expected of it (or expected nothing) goes on in
            // blocks as large as all it took so far (a few kilobytes at first), so that a list
            // of ten thousand instances lies in a handful of blocks.
            const std::size_t want = openGroupBlock || openObjectGroup->expected == 0
                                         ? std::max<std::size_t>(4096, openObjectGroup->used)
                                         : openObjectGroup->expected;
            if (openGroupBlock) CloseGroupBlock(openGroupBlock);
            openGroupBlock = NewGroupBlock(std::max(bytes, want));
        }
        header = reinterpret_cast<GroupHeader*>(openGroupBlock->Data() + openGroupBlock->used);
        QD_UNPOISON(header, bytes);
        openGroupBlock->used += bytes;
        ++openGroupBlock->live;
        openObjectGroup->used += bytes;
        header->block = openGroupBlock;
    } else {
        header = static_cast<GroupHeader*>(::operator new(sizeof(GroupHeader) + size));
        header->block = nullptr;
    }
    return header + 1;
}

void ObjectGroup::Release(void* memory, [[maybe_unused]] std::size_t size) noexcept {
    if (!memory) return;
    GroupHeader* header = static_cast<GroupHeader*>(memory) - 1;
    GroupBlock* block = header->block;
    if (!block) {
        ::operator delete(static_cast<void*>(header));
        return;
    }
    QD_POISON(header, RoundToGroupAlign(sizeof(GroupHeader) + size));
    if (--block->live == 0 && !block->open) FreeGroupBlock(block);
}

ObjectGroup::ObjectGroup(std::size_t expectedBytes) : expected(RoundToGroupAlign(expectedBytes)) {
    if (openObjectGroup) return;  // inside another group: that one places everything
    openObjectGroup = this;
}

ObjectGroup::Outside::Outside() : group(openObjectGroup), block(openGroupBlock) {
    openObjectGroup = nullptr;
    openGroupBlock = nullptr;
}

ObjectGroup::Outside::~Outside() {
    openObjectGroup = group;
    openGroupBlock = static_cast<GroupBlock*>(block);
}

ObjectGroup::~ObjectGroup() {
    if (openObjectGroup != this) return;
    openObjectGroup = nullptr;
    if (openGroupBlock) CloseGroupBlock(openGroupBlock);
    openGroupBlock = nullptr;
}

}  // namespace qd

#undef QD_POISON
#undef QD_UNPOISON
