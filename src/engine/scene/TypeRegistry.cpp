/*
 * Keeps a name-sorted table of component types and uses it to look up, copy and call members by
 * name. Entry hands out a blank record that the header's registration templates fill, and
 * AddRegisteredBase links it to a base record already in the table. Lookup, the copy check and the
 * copy itself follow those links recursively under one depth limit. Invoke and FindOn go from a
 * type name to its record, then work through the callbacks stored there.
 */
#include "engine/scene/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"

namespace qd {
namespace {

// Bases are looked up by name when a type registers, so re-registering a base under a derived
// type's name could close a loop; the walk stops well before that matters.
constexpr int kMaxBaseDepth = 16;

// Own entries are searched before the bases, and bases depth-first in the order they were added,
// so a derived type's entry hides a base's entry of the same name. The result points into the
// record's vector, so registering that type again invalidates it.
template <class Info, class List, class Name>
const Info* FindIn(const TypeInfo& type, List TypeInfo::*list, Name name, int depth) {
    for (const auto& item : type.*list) {
        if (item.name == name) return &item;
    }
    if (depth >= kMaxBaseDepth) return nullptr;
    for (const TypeInfo* base : type.bases) {
        if (const Info* found = FindIn<Info>(*base, list, name, depth + 1)) return found;
    }
    return nullptr;
}

// JSON has no NaN or infinity and dump() would write null for them, so they are spelled out here.
std::string Number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    return Json(value).dump();
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::NONE:
            return "no argument";
        case ArgKind::INT:
            return "an int";
        case ArgKind::FLOAT:
            return "a float";
        case ArgKind::BOOL:
            return "a bool (0 or 1)";
    }
    return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    return FindIn<FieldInfo>(*this, &TypeInfo::fields, field, 0);
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    return FindIn<MethodInfo>(*this, &TypeInfo::methods, method, 0);
}

namespace {

// One field without a copy, or one NoCopy type among the bases, rules out the whole type. Running
// past the depth limit also gives false, so a type that passes is never cut short by the same
// limit in CopyFieldsOf.
bool FieldsCopy(const TypeInfo& type, int depth) {
    if (!type.copies || depth > kMaxBaseDepth) return false;
    for (const FieldInfo& f : type.fields) {
        if (!f.copy) return false;
    }
    for (const TypeInfo* base : type.bases) {
        if (!FieldsCopy(*base, depth + 1)) return false;
    }
    return true;
}

// The stored callbacks static_cast both components to the type that registered the field, so both
// must be of that type or derived from it. A base reached by two paths is copied twice, with the
// same result.
void CopyFieldsOf(const TypeInfo& type, const Component& from, Component& to, const CopyMap& map, int depth) {
    if (depth > kMaxBaseDepth) return;
    for (const TypeInfo* base : type.bases) CopyFieldsOf(*base, from, to, map, depth + 1);
    for (const FieldInfo& f : type.fields) {
        if (f.copy) f.copy(from, to, map);
    }
}

}  // namespace

// An abstract type has no create callback, so it is never copyable itself, though its fields still
// count for derived types.
bool TypeInfo::CanCopy() const { return create && FieldsCopy(*this, 0); }

void TypeInfo::CopyFields(const Component& from, Component& to, const CopyMap& map) const {
    CopyFieldsOf(*this, from, to, map, 0);
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void AddRegisteredBase(TypeInfo& info, std::string_view baseName) {
    const TypeInfo* base = TypeRegistry::Get().Find(baseName);
    if (!base) {
        throw std::logic_error("type " + info.name + " names base " + std::string(baseName) +
                               ", which is not registered; register the base first");
    }
    // Later insertions do not disturb this pointer: the table moves its unique_ptrs, not the
    // records they own.
    info.bases.push_back(base);
}

// Inserting at the lower bound keeps the order that the binary search in Find depends on: "Image"
// goes between "Button" and "Text".
TypeInfo& TypeRegistry::Entry(std::string_view name) {
    auto it = std::lower_bound(types.begin(), types.end(), name,
                               [](const std::unique_ptr<TypeInfo>& t, std::string_view n) { return t->name < n; });
    if (it != types.end() && (*it)->name == name) {
        // Reset in place: types registered earlier with this one as their base keep a valid
        // pointer and see the new fields and methods.
        **it = TypeInfo{};
        (*it)->name = std::string(name);
        return **it;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(name);
    return **types.insert(it, std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = std::lower_bound(types.begin(), types.end(), name,
                               [](const std::unique_ptr<TypeInfo>& t, std::string_view n) { return t->name < n; });
    // The lower bound is only the first name not less than the one sought: "Icon" among "Button"
    // and "Image" lands on "Image", hence the equality test.
    return it != types.end() && (*it)->name == name ? it->get() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types.size());
    for (const auto& t : types) out.push_back(t.get());
    return out;  // kept sorted by name on insertion
}

bool TypeRegistry::Invoke(Component& component, std::string_view method, std::optional<double> arg,
                          std::string& error) const {
    std::string where = std::string(component.TypeName()) + "." + std::string(method);
    if (!component.IsAlive()) {
        error = where + ": the component is destroyed";
        return false;
    }
    // A component whose reported name is not registered is refused; there is no fallback to a
    // registered base.
    const TypeInfo* type = Find(component.TypeName());
    if (!type) {
        error = where + ": " + std::string(component.TypeName()) + " is not a registered type";
        return false;
    }
    const MethodInfo* info = type->FindMethod(method);
    if (!info) {
        error = where + ": no bindable method of that name";
        return false;
    }
    if (info->arg == ArgKind::NONE) {
        if (arg) {
            error = where + " takes no argument, got " + Number(*arg);
            return false;
        }
        info->call(component, 0.0);
        return true;
    }
    if (!arg) {
        error = where + " takes " + ArgKindName(info->arg) + ", got none";
        return false;
    }
    double value = *arg;
    bool fits = std::isfinite(value);
    switch (info->arg) {
        case ArgKind::INT:
            // Must pass before the callback casts to int, which is undefined for a double out of
            // range. 3.0 passes; 3.5 and 2147483648.0 do not.
            fits = fits && std::trunc(value) == value && value >= std::numeric_limits<int>::min() &&
                   value <= std::numeric_limits<int>::max();
            break;
        case ArgKind::FLOAT:
            // Checks range, not precision: 0.1 passes and is rounded by the cast, while 1e39 is
            // refused.
            fits = fits && std::fabs(value) <= std::numeric_limits<float>::max();
            break;
        case ArgKind::BOOL:
            // NaN and the infinities equal neither value, so the finite test is not needed here.
            fits = value == 0.0 || value == 1.0;
            break;
        case ArgKind::NONE:
            break;
    }
    if (!fits) {
        error = where + " takes " + ArgKindName(info->arg) + ", got " + Number(value);
        return false;
    }
    info->call(component, value);
    return true;
}

// isInstance is a dynamic_cast, so asking for a base type can return a derived component. Null
// means either an unknown type or no live match.
Component* TypeRegistry::FindOn(GameObject& object, std::string_view typeName) const {
    const TypeInfo* type = Find(typeName);
    if (!type || !type->isInstance) return nullptr;
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && type->isInstance(*c)) return c.get();
    }
    return nullptr;
}

}  // namespace qd
