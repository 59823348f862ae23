/*
 * Flattens a subtree into plain arrays once, then replays those arrays for as many placements as
 * are wanted. The walk lists objects depth first, with their live components and the byte runs and
 * single fields to copy for them. A placement works in two passes inside one creation batch: first
 * it makes the objects and components, then it fills in the fields, looking references up by the
 * original's id. The recipe holds raw pointers to the originals and does not own them, so a
 * placement resolves the stored ids before it reads through those pointers.
 */
#include "engine/scene/ObjectCopy.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

/// The copies of one placement, found by the originals' ids.
class CopyRecipe::Map final : public CopyMap {
public:
    Map(const CopyRecipe& r, std::span<Object* const> m) : recipe(r), made(m) {}
    Object* CopyOf(ObjectId id) const override {
        // The map is keyed by the slot alone, so the whole id is compared afterwards: a slot taken
        // over by a later object must not pass for the original. Null means the id is not part of
        // the copied subtree.
        auto it = recipe.indexOf.find(id.index);
        if (it == recipe.indexOf.end() || recipe.ids[it->second] != id) return nullptr;
        return made[it->second];
    }

private:
    const CopyRecipe& recipe;
    std::span<Object* const> made;
};

std::shared_ptr<const CopyRecipe> CopyRecipe::For(const GameObject& original) {
    if (!original.IsAlive()) return nullptr;
    auto recipe = std::make_shared<CopyRecipe>();
    if (!recipe->Add(original, 0)) return nullptr;
    // Ids in one list, objects first, so that a placement keeps its copies in the same order.
    recipe->ids.reserve(recipe->nodes.size() + recipe->parts.size());
    for (const Node& n : recipe->nodes) recipe->ids.push_back(n.original->Id());
    for (const Part& p : recipe->parts) recipe->ids.push_back(p.original->Id());
    for (std::size_t i = 0; i < recipe->ids.size(); ++i)
        recipe->indexOf.emplace(recipe->ids[i].index, static_cast<std::uint32_t>(i));
    return recipe;
}

bool CopyRecipe::Add(const GameObject& object, std::uint32_t parent) {
    // Kept as an index because the recursion below pushes more nodes, which may reallocate the
    // vector and would leave a reference dangling.
    const auto index = static_cast<std::uint32_t>(nodes.size());
    // This object's parts are pushed before its children are visited, so they form one unbroken
    // range from firstPart.
    nodes.push_back({&object, parent, static_cast<std::uint32_t>(parts.size()), 0});
    const TypeRegistry& registry = TypeRegistry::Get();
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        const TypeInfo* type = registry.Find(c->TypeName());
        if (!type || !type->CanCopy()) return false;
        // A class that reports a registered name without being that type (a subclass that did not
        // declare its own) would come back as the registered one.
        std::unique_ptr<Component> probe = type->create();
        const Component& made = *probe;
        const Component& given = *c;
        if (typeid(made) != typeid(given)) return false;
        Part part{c.get(), type};
        part.firstRun = static_cast<std::uint32_t>(runs.size());
        part.firstField = static_cast<std::uint32_t>(fields.size());
        std::vector<Run> bytes;
        AddFields(*type, *c, bytes, 0);
        // Fields are registered in no promised order, and merging with the previous run works only
        // when offsets rise.
        std::sort(bytes.begin(), bytes.end(), [](const Run& a, const Run& b) { return a.offset < b.offset; });
        for (const Run& r : bytes) {
            // Runs that touch or overlap become one: {8, 4} and {12, 4} give 8 + 4 >= 12, so the
            // first grows to max(4, 12 + 4 - 8) = 8 bytes. With {8, 4} and {16, 4} the gap stays
            // out, so bytes that no field registered are not overwritten. The firstRun test stops
            // a merge into the previous component's last run.
            if (runs.size() > part.firstRun && runs.back().offset + runs.back().size >= r.offset) {
                runs.back().size = std::max(runs.back().size, r.offset + r.size - runs.back().offset);
            } else {
                runs.push_back(r);
            }
        }
        part.runCount = static_cast<std::uint32_t>(runs.size()) - part.firstRun;
        part.fieldCount = static_cast<std::uint32_t>(fields.size()) - part.firstField;
        parts.push_back(part);
        ++nodes[index].partCount;
    }
    bool ok = true;
    object.ForEachChild([&](GameObject& child) {
        ++nodes[index].childCount;
        // After the first failure no further child is walked; the recipe is then dropped by For.
        ok = ok && Add(child, index);
    });
    return ok;
}

void CopyRecipe::AddFields(const TypeInfo& type, const Component& original, std::vector<Run>& bytes, int depth) {
    if (depth > 16) return;  // CanCopy stops at the same depth
    for (const TypeInfo* base : type.bases) AddFields(*base, original, bytes, depth + 1);
    for (const FieldInfo& f : type.fields) {
        // A field goes by bytes when it reports a size and a non-negative offset within this
        // component; otherwise it goes to the list copied through the field's own function, which
        // can re-point references.
        if (f.byteSize > 0 && f.byteOffset) {
            const std::ptrdiff_t offset = f.byteOffset(original);
            if (offset >= 0) {
                bytes.push_back({static_cast<std::size_t>(offset), f.byteSize});
                continue;
            }
        }
        fields.push_back(&f);
    }
}

std::size_t CopyRecipe::IndexOf(const GameObject& original) const {
    auto it = indexOf.find(original.Id().index);
    // Slots of components are in the same map, at places from nodes.size() up, and are not objects
    // to be counted here.
    if (it == indexOf.end() || it->second >= nodes.size() || ids[it->second] != original.Id()) return npos;
    return it->second;
}

GameObject* CopyRecipe::Place(World& world, GameObject* parent, std::vector<GameObject*>* objects) const {
    if (parent && !parent->IsAlive()) return nullptr;
    // Checked before anything is made, so this failure leaves nothing to undo.
    for (const ObjectId& id : ids) {
        if (!Object::Resolve(id)) return nullptr;
    }
    // A small template's copies are listed on the stack: thousands of placements allocate nothing for it.
    constexpr std::size_t kOnStack = 64;
    Object* onStack[kOnStack];
    std::vector<Object*> onHeap;
    if (ids.size() > kOnStack) onHeap.resize(ids.size());
    const std::span<Object*> made(ids.size() > kOnStack ? onHeap.data() : onStack, ids.size());
    CreationBatch batch(world);
    GameObject* root = nullptr;
    // One copy's parts side by side: every pass over it later walks memory in order.
    ObjectGroup group(groupBytes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        // Depth-first order puts a parent before its children, so its copy is already in the list.
        GameObject* under = i == 0 ? parent : static_cast<GameObject*>(made[node.parent]);
        GameObject* object = world.CreateObject(node.original->Name(), under);
        if (i == 0) root = object;
        object->SetActive(node.original->ActiveSelf());
        object->Reserve(node.childCount, node.partCount);
        made[i] = object;
        for (std::uint32_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
            std::unique_ptr<Component> component = parts[p].type->create();
            // Noted before the move below hands ownership to the object. Places match ids: with 2
            // objects and 3 components, part 0 lands at 2 and part 2 at 4.
            made[nodes.size() + p] = component.get();
            object->AddComponent(std::move(component));
        }
    }
    groupBytes = std::max(groupBytes, group.Used());
    // Every copy exists before any field is copied: a reference may point to a later object.
    const Map map(*this, made);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        const auto* from = reinterpret_cast<const unsigned char*>(part.original);
        // The pointer goes back to Component before it becomes bytes, so that both sides count
        // offsets from the same base as part.original.
        auto* to = reinterpret_cast<unsigned char*>(static_cast<Component*>(made[nodes.size() + p]));
        for (std::uint32_t r = part.firstRun; r < part.firstRun + part.runCount; ++r)
            std::memcpy(to + runs[r].offset, from + runs[r].offset, runs[r].size);
        for (std::uint32_t f = part.firstField; f < part.firstField + part.fieldCount; ++f)
            fields[f]->copy(*part.original, static_cast<Component&>(*made[nodes.size() + p]), map);
    }
    if (objects) {
        // Objects come first in the list, so the positions here are those IndexOf returns.
        objects->clear();
        for (std::size_t i = 0; i < nodes.size(); ++i) objects->push_back(static_cast<GameObject*>(made[i]));
    }
    return root;
}

// Works the recipe out for a single copy and drops it; for many copies of one original, keep a
// CopyRecipe and call Place.
GameObject* CopyObject(const GameObject& original, GameObject* parent) {
    auto recipe = CopyRecipe::For(original);
    if (!recipe) {
        Log::Error("CopyObject: \"" + original.Path() +
                   "\" holds a component that cannot be copied (an unregistered type or one whose fields do not copy)");
        return nullptr;
    }
    GameObject* copy = recipe->Place(original.GetWorld(), parent);
    if (!copy) Log::Error("CopyObject: \"" + original.Path() + "\" cannot be copied under a destroyed object");
    return copy;
}

}  // namespace qd
