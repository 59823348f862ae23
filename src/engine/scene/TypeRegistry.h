#pragma once
// What scene files and the automation driver know about component types: each type registers
// once its authored fields (name -> member, with a codec for the member's type) and its bindable
// methods (no argument, or one int, float or bool).
//
// A component class declares `static void Reflect(TypeBuilder<Self>& type)` and lists its fields
// and methods there. One central list registers them all: RegisterEngineTypes() (loader/
// EngineTypes.h) for the engine's widgets, and the program's own list (one
// TypeRegistry::Register<Self>() call per type) for everything built on the engine.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Kept light on purpose: every component's .cpp includes this for its Reflect, so the full JSON
// library and the field types' headers stay in the .cpp files that read or name them.

namespace qd {

using Json = nlohmann::json;

class GameObject;
struct Vec2;
struct Vec3;
struct Color;
enum class Ease;
struct TemplateRef;
struct AudioClip;
struct Binding;
struct AnimationClip;

/// What a field codec may ask of the loader while it reads a component's fields.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object that carries the component being read.
    virtual GameObject& Owner() = 0;
    /// Runs `fix` once the whole scene or template is built (so paths may name later objects).
    /// A fix that returns false fails the load with its error.
    virtual void Defer(std::function<bool(std::string& error)> fix) = 0;
    /// A path relative to `from` ("Panel/Icon", "..") or absolute ("/Screen").
    virtual GameObject* Resolve(GameObject& from, const std::string& path) = 0;
    /// Whether a template file exists at the asset path ("templates/Badge"); the scene loader
    /// also checks its content once the load is built.
    virtual bool TemplateExists(const std::string& path) = 0;
    /// Whether a sound exists at the asset path ("sounds/click").
    virtual bool ClipExists(const std::string& path) = 0;
    /// Whether a sprite exists at the asset path ("sprites/icon").
    virtual bool SpriteExists(const std::string& path) = 0;
};

/// Reads one JSON value into a member of type V. Specialized for every authored field type:
/// bool, int, float, std::string, Vec2, Vec3, Color, Ease, TemplateRef, AudioClip, Binding,
/// std::map<std::string, AnimationClip>, Ref<GameObject>, Ref<component>, and vectors of these.
template <class V, class Enable = void>
struct FieldCodec;

/// Where the references of a copied subtree go: the copy of each object and component of the
/// original subtree; anything outside it stays as it is.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    /// The copy of the original `id`, or null when `id` lies outside the copied subtree.
    virtual Object* CopyOf(ObjectId id) const = 0;
};

/// Copies one field value from an original component to its copy, re-pointing references by the
/// map. Defined for the value types whose every part is known (plain values, references,
/// bindings, clips, and vectors of these); `kCopies` is false for any other type, and a component
/// type with such a field is built from its data every time instead of copied.
template <class V, class Enable = void>
struct FieldCopy {
    static constexpr bool kCopies = false;
};

template <class V>
struct PlainFieldCopy {
    static constexpr bool kCopies = true;
    static constexpr bool kBytes = false;  ///< a copy may copy the member's bytes instead
    static void Copy(const V& from, V& to, const CopyMap&) { to = from; }
};
/// Numbers, flags, enumerations, vectors and colours: trivially copyable, no references.
template <class V>
struct ByteFieldCopy : PlainFieldCopy<V> {
    static constexpr bool kBytes = true;
};

template <class V>
struct FieldCopy<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>> : ByteFieldCopy<V> {};
template <>
struct FieldCopy<std::string> : PlainFieldCopy<std::string> {};
template <>
struct FieldCopy<Vec2> : ByteFieldCopy<Vec2> {};
template <>
struct FieldCopy<Vec3> : ByteFieldCopy<Vec3> {};
template <>
struct FieldCopy<Color> : ByteFieldCopy<Color> {};
template <>
struct FieldCopy<TemplateRef> : PlainFieldCopy<TemplateRef> {};
template <>
struct FieldCopy<AudioClip> : PlainFieldCopy<AudioClip> {};
/// Clips name their objects by path, which means the same under a copy.
template <>
struct FieldCopy<std::map<std::string, AnimationClip>> : PlainFieldCopy<std::map<std::string, AnimationClip>> {};

template <class T>
struct FieldCopy<Ref<T>> {
    static constexpr bool kCopies = true;
    static constexpr bool kBytes = false;
    static void Copy(const Ref<T>& from, Ref<T>& to, const CopyMap& map) {
        Object* copy = map.CopyOf(from.Id());
        to = copy ? Ref<T>(static_cast<T*>(copy)) : from;
    }
};

template <>
struct FieldCopy<Binding> {
    static constexpr bool kCopies = true;
    static constexpr bool kBytes = false;
    static void Copy(const Binding& from, Binding& to, const CopyMap& map);
};

template <class V>
struct FieldCopy<std::vector<V>> {
    static constexpr bool kCopies = FieldCopy<V>::kCopies;
    static constexpr bool kBytes = false;
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const CopyMap& map) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCopy<V>::Copy(from[i], to[i], map);
    }
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, FieldContext&, std::string&)> read;
    /// Copies the member from an original to a copy of the same type; empty when its value type
    /// has no FieldCopy.
    std::function<void(const Component& from, Component& to, const CopyMap&)> copy;
    /// For a member whose bytes are its value (FieldCopy<V>::kBytes): its size, and where it lies
    /// from the start of a component of the type, so that many copies copy bytes in one go.
    std::size_t byteSize = 0;
    std::function<std::ptrdiff_t(const Component&)> byteOffset;
};

enum class ArgKind { NONE, INT, FLOAT, BOOL };

/// How an error message names what a method takes ("an int", "a bool (0 or 1)", ...).
const char* ArgKindName(ArgKind kind);

/// One key as a JSON pointer segment ("/" then the key, "~" and "/" escaped), for error places.
std::string JsonPointerSegment(std::string_view key);

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::NONE;
    std::function<void(Component&, double)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;  ///< the component is this type or derived
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<const TypeInfo*> bases;  ///< registered bases whose fields and methods it has too
    bool copies = true;                  ///< false: TypeBuilder::NoCopy

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;

    /// Whether a component of this type can be made as a copy of another (the copy hook): it can
    /// be created, and every field, its own and its bases', has a copy.
    bool CanCopy() const;
    /// Copies every registered field, its own and its bases', from `from` to `to` (both of this
    /// type; check CanCopy first). What the type keeps outside its fields is not copied: a copy
    /// of an original that was never created is what building it from the same data makes.
    void CopyFields(const Component& from, Component& to, const CopyMap& map) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& entry) : info(entry) {}

    /// An authored field: `"fieldName": value` in the component's JSON.
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        AddField(std::move(name), member, [member](Component& c, const Json& j, FieldContext& ctx, std::string& e) {
            return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx, e);
        });
        return *this;
    }
    /// A field read by `read(json, member, ctx, error)` rather than the codec of the member's
    /// type, for a member whose C++ type says too little (a sprite path held in a string).
    template <class V, class C, class R>
    TypeBuilder& Field(std::string name, V C::*member, R read) {
        static_assert(std::is_base_of_v<C, T>);
        AddField(std::move(name), member,
                 [member, read](Component& c, const Json& j, FieldContext& ctx, std::string& e) {
                     return read(j, static_cast<T&>(c).*member, ctx, e);
                 });
        return *this;
    }
    /// An enumeration field written by its value names: `"shape": "RING"`.
    template <class E, class C>
    TypeBuilder& Enum(std::string name, E C::*member, std::initializer_list<std::pair<const char*, E>> names) {
        static_assert(std::is_base_of_v<C, T> && std::is_enum_v<E>);
        std::vector<std::pair<std::string, E>> table;
        for (auto& [n, v] : names) table.emplace_back(n, v);
        AddField(std::move(name), member, [member, table](Component& c, const Json& j, FieldContext&, std::string& e) {
            return ReadEnum(j, table, static_cast<T&>(c).*member, e);
        });
        return *this;
    }
    /// Components of this type are always built from their data, never copied: for a type whose
    /// field reads do more than fill their members.
    TypeBuilder& NoCopy() {
        info.copies = false;
        return *this;
    }

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        info.methods.push_back(
            {std::move(name), ArgKind::NONE, [fn](Component& c, double) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)(int)) {
        info.methods.push_back({std::move(name), ArgKind::INT,
                                [fn](Component& c, double a) { (static_cast<T&>(c).*fn)(static_cast<int>(a)); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)(float)) {
        info.methods.push_back({std::move(name), ArgKind::FLOAT,
                                [fn](Component& c, double a) { (static_cast<T&>(c).*fn)(static_cast<float>(a)); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)(bool)) {
        info.methods.push_back(
            {std::move(name), ArgKind::BOOL, [fn](Component& c, double a) { (static_cast<T&>(c).*fn)(a != 0.0); }});
        return *this;
    }
    /// A method that returns something (e.g. a popup returning itself): callable from scenes and
    /// the driver, the result dropped.
    template <class C, class R>
    requires(!std::is_void_v<R>) TypeBuilder& Method(std::string name, R (C::*fn)()) {
        info.methods.push_back(
            {std::move(name), ArgKind::NONE, [fn](Component& c, double) { (void)(static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    /// Inherits the registered fields and methods of base type B. B must be registered first;
    /// registering T before B is a programming error, reported when it happens.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        AddBase(B::kTypeName);
        return *this;
    }

private:
    /// Adds a field read by `read`, with its copy where the member's type has one.
    template <class V, class C, class Read>
    void AddField(std::string name, V C::*member, Read read) {
        FieldInfo field;
        field.name = std::move(name);
        field.read = std::move(read);
        if constexpr (FieldCopy<V>::kCopies) {
            field.copy = [member](const Component& from, Component& to, const CopyMap& map) {
                FieldCopy<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
            };
            if constexpr (FieldCopy<V>::kBytes) {
                static_assert(std::is_trivially_copyable_v<V>);
                field.byteSize = sizeof(V);
                field.byteOffset = [member](const Component& c) {
                    return reinterpret_cast<const char*>(&(static_cast<const T&>(c).*member)) -
                           reinterpret_cast<const char*>(&c);
                };
            }
        }
        info.fields.push_back(std::move(field));
    }
    void AddBase(std::string_view baseName);
    template <class E>
    static bool ReadEnum(const Json& j, const std::vector<std::pair<std::string, E>>& table, E& out, std::string& e);
    TypeInfo& info;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// Registers T under T::kTypeName through T::Reflect (when T has one). Registering again
    /// replaces the earlier entry.
    /// An abstract base registers too (its fields and methods are inherited with Base()), but
    /// scenes cannot place it.
    template <class T>
    static void Register() {
        static_assert(alignof(T) <= kObjectAlign, "components take memory aligned to kObjectAlign (Object.h)");
        TypeInfo& info = Get().Entry(T::kTypeName);
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> builder(info);
        if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    }

    /// Registers T with the fields and methods that `reflect` lists (for types that have no
    /// Reflect of their own, such as the engine's widgets).
    template <class T, class F>
    static void Register(F reflect) {
        static_assert(alignof(T) <= kObjectAlign, "components take memory aligned to kObjectAlign (Object.h)");
        TypeInfo& info = Get().Entry(T::kTypeName);
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> builder(info);
        reflect(builder);
    }

    const TypeInfo* Find(std::string_view name) const;
    /// Every registered type, by name.
    std::vector<const TypeInfo*> All() const;

    /// Calls a bindable method as a scene binding or the driver would. `arg` must be given exactly
    /// when the method takes one. False with the reason in `error`.
    bool Invoke(Component& component, std::string_view method, std::optional<double> arg, std::string& error) const;
    /// The component of registered type `typeName` on `object` (the first one), or null.
    Component* FindOn(GameObject& object, std::string_view typeName) const;

private:
    TypeInfo& Entry(std::string_view name);
    std::vector<std::unique_ptr<TypeInfo>> types;
};

// ---- implementation details of the templates above ----

/// Adds the registered type `baseName` to `info`'s bases; throws std::logic_error when it is not
/// registered, since a type silently missing its base's fields would load scenes half-wired.
void AddRegisteredBase(TypeInfo& info, std::string_view baseName);

template <class T>
void TypeBuilder<T>::AddBase(std::string_view baseName) {
    AddRegisteredBase(info, baseName);
}

/// Shared error text for codecs: "expected <what>, got <json type>".
std::string ExpectedError(const Json& j, std::string_view what);
bool ReadEnumName(const Json& j, std::string& name, std::string& error);

template <class T>
template <class E>
bool TypeBuilder<T>::ReadEnum(const Json& j, const std::vector<std::pair<std::string, E>>& table, E& out,
                              std::string& e) {
    std::string name;
    if (!ReadEnumName(j, name, e)) return false;
    for (const auto& [n, v] : table) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    e = "unknown value \"" + name + "\"; one of:";
    for (const auto& [n, v] : table) e += " " + n;
    return false;
}

/// A sprite path ("sprites/icon", "" or null for none) held in a string; the PNG must exist.
/// Use with the three-argument TypeBuilder::Field.
bool ReadSpritePath(const Json& j, std::string& out, FieldContext& ctx, std::string& error);

/// An object path ("Panel/Icon", "/Screen"); "" and null mean none.
bool ReadObjectPath(const Json& j, std::string& path, std::string& error);

/// Once the load is built, resolves `path` from `ctx.Owner()` and offers the live components of
/// the object found, in order, to `take` until it keeps one; the load fails when there is no such
/// object or none is kept ("... has no <typeName>").
void DeferComponentRef(FieldContext& ctx, std::string path, std::string_view typeName,
                       std::function<bool(Component&)> take);

/// Stores the component of type T on the object at the authored path (see DeferComponentRef); an
/// empty path or null leaves the reference absent.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, FieldContext& ctx, std::string& error) {
        std::string path;
        if (!ReadObjectPath(j, path, error)) return false;
        out.Reset();
        if (path.empty()) return true;
        DeferComponentRef(ctx, std::move(path), T::kTypeName, [&out](Component& c) {
            T* component = dynamic_cast<T*>(&c);
            if (component) out = component;
            return component != nullptr;
        });
        return true;
    }
};

/// The element count of an array value; false with the expected-an-array error otherwise.
bool ReadArraySize(const Json& j, std::size_t& size, std::string& error);
/// Element `i` of an array value that ReadArraySize accepted.
const Json& ArrayElement(const Json& j, std::size_t i);

// NOTE: a field is read exactly once per load (template overrides are merged into the JSON
// before anything is built), so the element addresses that deferred fixes hold stay valid.
template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& out, FieldContext& ctx, std::string& error) {
        std::size_t size = 0;
        if (!ReadArraySize(j, size, error)) return false;
        out.clear();
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            if (!FieldCodec<V>::Read(ArrayElement(j, i), out[i], ctx, error)) {
                error = "[" + std::to_string(i) + "]: " + error;
                return false;
            }
        }
        return true;
    }
};

#define QD_DECLARE_FIELD_CODEC(...)                                                               \
    template <>                                                                                   \
    struct FieldCodec<__VA_ARGS__> {                                                              \
        static bool Read(const Json& j, __VA_ARGS__& out, FieldContext& ctx, std::string& error); \
    };
QD_DECLARE_FIELD_CODEC(bool)
QD_DECLARE_FIELD_CODEC(int)
QD_DECLARE_FIELD_CODEC(float)
QD_DECLARE_FIELD_CODEC(std::string)
QD_DECLARE_FIELD_CODEC(Vec2)
QD_DECLARE_FIELD_CODEC(Vec3)
QD_DECLARE_FIELD_CODEC(Color)
QD_DECLARE_FIELD_CODEC(Ease)
QD_DECLARE_FIELD_CODEC(TemplateRef)
QD_DECLARE_FIELD_CODEC(AudioClip)
QD_DECLARE_FIELD_CODEC(Binding)
QD_DECLARE_FIELD_CODEC(Ref<GameObject>)
QD_DECLARE_FIELD_CODEC(std::map<std::string, AnimationClip>)
#undef QD_DECLARE_FIELD_CODEC

}  // namespace qd
