/*
 * Turns an object into a text path and a path back into an object. Writing climbs from the object
 * to its root and joins one segment per level. Reading splits at "/" and looks up one part at a
 * time among the children of the object found so far. Both count same-named siblings in the order
 * the parent or the world lists them, so an index holds only while that order does.
 */
#include "app/DriverPaths.h"

#include <charconv>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace qd::DriverPaths {
namespace {

std::vector<GameObject*> SiblingsOf(const GameObject& object) {
    std::vector<GameObject*> siblings;
    if (GameObject* parent = object.Parent()) {
        parent->ForEachChild([&](GameObject& child) { siblings.push_back(&child); });
    } else {
        siblings = object.GetWorld().Roots();
    }
    return siblings;
}

/// The object's own part of its path: its name, with its place among same-named siblings when
/// the name repeats.
std::string Segment(const GameObject& object) {
    int before = 0;
    int same = 0;
    bool seen = false;
    for (const GameObject* sibling : SiblingsOf(object)) {
        if (sibling == &object) {
            seen = true;
            ++same;
            continue;
        }
        if (sibling->Name() != object.Name()) continue;
        ++same;
        if (!seen) ++before;
    }
    // A name without a double stays bare. For siblings A, B, A, the second A ends with same 2 and
    // before 1, giving "A[1]".
    if (same < 2) return object.Name();
    return object.Name() + "[" + std::to_string(before) + "]";
}

/// The child of `parent` (null: the roots) that `part` names.
GameObject* ChildNamed(World& world, GameObject* parent, std::string_view part) {
    std::vector<GameObject*> children;
    if (parent) {
        parent->ForEachChild([&](GameObject& child) { children.push_back(&child); });
    } else {
        children = world.Roots();
    }
    // A name as it is, "[" and all, before any index is read from it.
    for (GameObject* child : children) {
        if (child->Name() == part) return child;
    }
    if (part.size() < 4 || part.back() != ']') return nullptr;
    const std::size_t open = part.rfind('[');
    if (open == std::string_view::npos || open == 0) return nullptr;
    // "Button[12]" has size 10 and open 6, so the digits start at 7 and run for 2 characters.
    const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
    const std::string_view name = part.substr(0, open);
    for (GameObject* child : children) {
        // The index drops only on a name match, because && stops early: with index 1 the first
        // match leaves 0 and the second is returned.
        if (child->Name() == name && index-- == 0) return child;
    }
    return nullptr;
}

}  // namespace

std::string Of(const GameObject& object) {
    const GameObject* parent = object.Parent();
    return (parent ? Of(*parent) : std::string()) + "/" + Segment(object);
}

std::string ChildOf(const std::string& parentPath, const GameObject& child) {
    return parentPath + "/" + Segment(child);
}

GameObject* Find(World& world, std::string_view path) {
    GameObject* at = nullptr;
    bool any = false;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping empty parts drops the leading slash, so "/A//B" reads as A, then B.
        if (part.empty()) continue;
        at = ChildNamed(world, at, part);
        if (!at) return nullptr;
        any = true;
    }
    return any ? at : nullptr;
}

}  // namespace qd::DriverPaths
