#pragma once
// Copies of a subtree of objects: the same names, active flags and components in the same order,
// every registered field copied (TypeInfo::CopyFields), and each reference that points into the
// original subtree re-pointed to its copy; references to anything outside stay as they are.
//
// A copy is a new object like any other: its components' creation steps run when the creation
// batch it is made in closes, and only what the types register as fields is copied, so a copy of
// a live object starts fresh rather than in the state its original reached since its creation.
// For an original that was never created (one kept on World::Shelf), a copy is exactly what
// building it from its data again would make, at a fraction of the cost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace qd {

class Component;
class GameObject;
struct FieldInfo;
struct TypeInfo;
class World;

/// How to copy one subtree, worked out once for many copies.
class CopyRecipe {
public:
    /// The recipe for `original` and everything under it, or null when one of its components has
    /// an unregistered type or one that cannot be copied (TypeInfo::CanCopy).
    static std::shared_ptr<const CopyRecipe> For(const GameObject& original);

    /// Makes a copy under `parent` (null: a root object) inside one creation batch and returns its
    /// root; null when the parent or any object or component of the original is gone.
    /// `objects`, when given, receives the copies of the original's objects in the recipe's order
    /// (see IndexOf).
    GameObject* Place(World& world, GameObject* parent, std::vector<GameObject*>* objects = nullptr) const;

    /// The place of an original object in the recipe's order (depth first, the root first), or
    /// npos when it is not part of the original.
    std::size_t IndexOf(const GameObject& original) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct Node {
        const GameObject* original = nullptr;
        std::uint32_t parent = 0;  // index into nodes; the root's is its own, 0
        std::uint32_t firstPart = 0;
        std::uint32_t partCount = 0;
        std::uint32_t childCount = 0;
    };
    struct Part {
        const Component* original = nullptr;
        const TypeInfo* type = nullptr;
        std::uint32_t firstRun = 0, runCount = 0;      // into runs
        std::uint32_t firstField = 0, fieldCount = 0;  // into fields
    };
    /// Bytes that hold fields side by side, copied in one go.
    struct Run {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    class Map;

    bool Add(const GameObject& object, std::uint32_t parent);
    void AddFields(const TypeInfo& type, const Component& original, std::vector<Run>& bytes, int depth);

    std::vector<Node> nodes;
    std::vector<Part> parts;
    std::vector<Run> runs;
    std::vector<const FieldInfo*> fields;                      // the fields copied one by one
    std::vector<ObjectId> ids;                                 // the nodes' ids, then the parts'
    std::unordered_map<std::uint32_t, std::uint32_t> indexOf;  // an id's table slot -> index into ids
    // What one placement's objects and components took (ObjectGroup::Used), learned at the first.
    mutable std::size_t groupBytes = 0;
};

/// Copies `original` and what is under it under `parent` (null: a root object) in `original`'s
/// world. Null, with an error in the log, when it cannot be copied (see CopyRecipe::For).
GameObject* CopyObject(const GameObject& original, GameObject* parent);

}  // namespace qd
