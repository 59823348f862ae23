#pragma once
// The object paths the automation driver answers with and accepts. A path is the names from a
// root object down, joined by "/". Where siblings share a name, each of them carries its place
// among the siblings of that name, counted from 0 in sibling order: "Level Button[0]",
// "Level Button[1]", ... A name without an index still names the first of its kind, so every
// path of a scene without repeated names reads as before, and every path answered names exactly
// one object.

#include <string>
#include <string_view>

namespace qd {

class GameObject;
class World;

namespace DriverPaths {

/// The path of `object` as the driver answers it.
std::string Of(const GameObject& object);
/// The path of a child of the object at `parentPath` ("" for a root), as the driver answers it.
std::string ChildOf(const std::string& parentPath, const GameObject& child);
/// The object a path names: plain names and indexed ones, or null.
GameObject* Find(World& world, std::string_view path);

}  // namespace DriverPaths

}  // namespace qd
