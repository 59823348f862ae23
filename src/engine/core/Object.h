#pragma once
// The common base of scene objects and components, and the weak handles that game code holds.
//
// NOTE: lifetime rule: an Object registers itself in the process-wide handle table when it is made
// and leaves it the moment it is destroyed (marked dead), not when its memory is freed at the end
// of the frame. A handle therefore tests absent from the call that destroyed its target on, while
// raw pointers already on the stack stay valid until the frame ends.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qd {

/// The alignment objects and components get (a pointer's or a 64-bit number's, whichever is
/// more): their memory carries a header of that size and no more. TypeRegistry::Register checks
/// every scene type against it.
inline constexpr std::size_t kObjectAlign = alignof(std::uint64_t) > alignof(void*) ? alignof(std::uint64_t)
                                                                                    : alignof(void*);

/// An index into the handle table plus the generation of its slot; {0, 0} is no object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's handle id, {0, 0} once it is destroyed. An object takes its slot in the handle
    /// table the first time it is asked for its id (a handle made to it, a tween linked to it):
    /// most parts of a large build are never pointed at, and so cost the table nothing.
    ObjectId Id() const {
        if (objectId.generation == 0 && objectId.index == 0) [[unlikely]]
            TakeSlot();
        return objectId.index == kDead ? ObjectId{} : objectId;
    }
    /// False from the moment the object was destroyed.
    bool IsAlive() const { return objectId.index != kDead; }

    /// The live object with this id, or null.
    static Object* Resolve(ObjectId id);
    /// How many objects are alive in the process (tests look for leaks with it). The originals a
    /// world keeps aside to copy from (World::Shelf) are a cache, not a leak, and do not count.
    static std::size_t LiveCount();

    /// Objects and components take their memory through these: inside an open ObjectGroup it is
    /// carved from the group's block, otherwise it comes from the general heap.
    static void* operator new(std::size_t size);
    /// Sized: what a grouped object took is known without a record of it (a virtual destructor
    /// passes the size of the object's own type).
    static void operator delete(void* memory, std::size_t size) noexcept;

protected:
    /// Takes the object out of the handle table: every handle to it tests absent from now on.
    void Unregister();
    /// Leaves LiveCount while it lives (an original kept aside for copying).
    void LeaveLiveCount();

private:
    /// objectId.index of a destroyed object ({0, 0}: alive, no slot taken yet).
    static constexpr std::uint32_t kDead = ~std::uint32_t{0};
    void TakeSlot() const;

    mutable ObjectId objectId;
    bool counted = true;
};

/// Lays out the objects and components made on this thread while it is open one after another in
/// one block of memory (more when it fills up), so that the passes over a subtree built at once
/// (creation, activation, the frame list) walk memory in order instead of all over the heap, and
/// the build costs one allocation instead of one per object. Groups nest; the outermost one counts.
///
/// NOTE: lifetime rule: a block is freed when the last object in it is, so objects that outlive
/// the rest of their group keep the whole block; open a group only around a build whose parts
/// normally go together (a template instance).
class ObjectGroup {
public:
    /// `expectedBytes`: what the build is expected to take (ObjectGroup::Used of a like one); the
    /// first block is made that large.
    explicit ObjectGroup(std::size_t expectedBytes = 0);
    ~ObjectGroup();
    ObjectGroup(const ObjectGroup&) = delete;
    ObjectGroup& operator=(const ObjectGroup&) = delete;

    /// The bytes the group's objects took so far, headers and padding included.
    std::size_t Used() const { return used; }

    /// Raw memory under the same rules as an object's: from the open group's block when `grouped`
    /// (and a group is open), else from the general heap. Give it back with Release, with the
    /// same size.
    static void* Take(std::size_t bytes, bool grouped);
    static void Release(void* memory, std::size_t bytes) noexcept;

    /// Set while a list that belongs with the objects being built makes its room (GroupAllocator).
    static inline thread_local bool listsGrouped = false;

    /// For its scope, objects made on this thread take their memory as if no group were open:
    /// for what is built in the middle of a group's build but does not go with it (a cache).
    class Outside {
    public:
        Outside();
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

    private:
        ObjectGroup* group;
        void* block;
    };

private:
    friend class Object;
    ObjectGroup* outer = nullptr;
    std::size_t expected = 0;
    std::size_t used = 0;
};

/// For the lists of a scene object: their room goes in the open group's block only when made
/// while ObjectGroup::listsGrouped is set (an object sizing its lists as it is built); room they
/// make later, inside some other group's build or not, comes from the general heap.
template <class T>
struct GroupAllocator {
    using value_type = T;
    GroupAllocator() = default;
    template <class U>
    GroupAllocator(const GroupAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectGroup::Take(n * sizeof(T), ObjectGroup::listsGrouped)); }
    void deallocate(T* memory, std::size_t n) noexcept { ObjectGroup::Release(memory, n * sizeof(T)); }
    bool operator==(const GroupAllocator&) const = default;
};

/// A weak handle to a scene object or a component: an id and a generation, never a dangling pointer.
/// `if (ref)` is false once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : objectId(target ? target->Id() : ObjectId{}) {}
    Ref(T& target) : objectId(target.Id()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null once it is destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(objectId)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return objectId; }
    void Reset() { objectId = {}; }

    bool operator==(const Ref& other) const { return objectId == other.objectId; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectId objectId;
};

}  // namespace qd
