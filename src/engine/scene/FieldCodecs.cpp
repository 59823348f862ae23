// Readers of authored field values. Each error says what was expected and what came; an error
// about a part of the value starts with its JSON pointer relative to the field ("/2: ...") so the
// loader can name the exact spot.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/AssetRefs.h"
#include "engine/scene/Binding.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
namespace {

// Turns authored JSON values into typed fields: a reader checks the value's shape and range,
// writes its output and returns true, or fills the error and returns false. Nested readers (clip,
// track, keys) put their own JSON pointer in front of an inner error as it passes outwards. Paths
// to scene objects are only checked for form at read time; a closure given to the context's Defer
// resolves them later, starting from the owner object. Those closures keep pointers to the owner
// and the context, and some a reference to the field itself, so these must stay in place until the
// closures have run. A failed read can leave its output partly written.
std::string Index(std::size_t i) { return "/" + std::to_string(i); }

// Numbers and booleans are shown by value, so a range error names the offending number; strings,
// arrays and objects are only named by kind, which keeps the message short whatever they hold.
std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return j.dump();
        case Json::value_t::array:
            return j.empty() ? "an empty array" : "an array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

/// A finite number that fits a float.
bool ReadFloatValue(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // The range is tested on the double because converting a double beyond the float range is
    // undefined: 1e39 is refused here, as a float ends near 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

/// A whole number in [lo, hi]; 3.0 counts, 2.5 does not.
bool ReadWhole(const Json& j, long long lo, long long hi, long long& out) {
    // Unsigned must be tested first: the library's is_number_integer is true for unsigned values
    // too, and reading 2^64-1 as a signed 64-bit number would give -1, which could pass the range
    // test.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        // The upper bound is compared as unsigned, so hi must not be negative; the ranges used
        // here end at 1, 255 or the int maximum.
        if (v > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<long long>(v);
        return out >= lo;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < lo || v > hi) return false;
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double v = j.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v || v < static_cast<double>(lo) || v > static_cast<double>(hi))
            return false;
        out = static_cast<long long>(v);
        return true;
    }
    return false;
}

// Reads an array of minCount to maxCount numbers into `out`, which needs room for maxCount floats.
// Elements the array leaves out keep the value the caller put there. A wrong length gives an error
// without a pointer, a wrong element one such as "/1: expected a number, got null".
bool ReadFloats(const Json& j, std::size_t minCount, std::size_t maxCount, float* out, std::string_view what,
                std::string& error) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        error = ExpectedError(j, what);
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!ReadFloatValue(j[i], out[i])) {
            error = Index(i) + ": " + ExpectedError(j[i], "a number");
            return false;
        }
    }
    return true;
}

// Leaves `out` as it was when the text is not a colour.
bool ReadHexColor(const std::string& s, Color& out) {
    auto color = Color::FromHex(s);
    if (color) out = *color;
    return color.has_value();
}

/// A string asset path or null; "" and null mean none.
bool ReadAssetPath(const Json& j, std::string& path, std::string_view what, std::string& error) {
    if (j.is_null()) {
        path.clear();
        return true;
    }
    if (!j.is_string()) {
        error = ExpectedError(j, what);
        return false;
    }
    path = j.get<std::string>();
    return true;
}

// Checks a binding's argument against the kind its method takes and stores it as a double whatever
// the kind is. An int survives this exactly, and a boolean becomes 1 or 0.
bool ReadArg(const Json& j, ArgKind kind, std::optional<double>& out, std::string& error) {
    switch (kind) {
        case ArgKind::NONE:
            error = "the method takes no argument";
            return false;
        case ArgKind::INT: {
            long long v = 0;
            if (!ReadWhole(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
                error = ExpectedError(j, "a whole number in int range");
                return false;
            }
            out = static_cast<double>(v);
            return true;
        }
        case ArgKind::FLOAT: {
            float v = 0.0f;
            if (!ReadFloatValue(j, v)) {
                error = ExpectedError(j, "a number");
                return false;
            }
            // The float read above serves only as a check of type and range; the double is stored,
            // so an authored 0.1 is not first rounded to float precision.
            out = j.get<double>();
            return true;
        }
        case ArgKind::BOOL: {
            long long v = 0;
            if (j.is_boolean()) {
                out = j.get<bool>() ? 1.0 : 0.0;
                return true;
            }
            // Numbers are accepted besides true and false, but only 0 and 1; 1.0 counts as 1
            // because ReadWhole takes whole floats.
            if (!ReadWhole(j, 0, 1, v)) {
                error = ExpectedError(j, "true, false, 0 or 1");
                return false;
            }
            out = static_cast<double>(v);
            return true;
        }
    }
    return false;
}

// Lists the bindable methods of a type and its bases for an error message, nearest types first. A
// base reached by two routes is listed twice.
std::string MethodList(const TypeInfo& type) {
    std::string out;
    std::vector<const TypeInfo*> pending{&type};
    // The list grows while it is walked, so it is indexed rather than iterated: push_back may move
    // its storage. The limit of 16 types also ends the walk if the bases ever form a loop.
    for (std::size_t i = 0; i < pending.size() && i < 16; ++i) {
        for (const auto& m : pending[i]->methods) out += (out.empty() ? "" : ", ") + m.name;
        for (const TypeInfo* b : pending[i]->bases) pending.push_back(b);
    }
    return out.empty() ? "it has none" : "it has " + out;
}

// An animatable property and how many numbers follow the time in each of its keys.
struct PropertyShape {
    const char* name;
    std::size_t values;
};
// Decides both which property names a track accepts and how long its keys are: a "pos" key has 3
// elements, such as [0.5, 10, 20], and a "color" key has 5. "active" is keyed with a number as
// well, so true or false is refused.
constexpr PropertyShape kProperties[] = {{"alpha", 1},    {"pos", 2},   {"size", 2},  {"scale", 2},
                                         {"rotation", 1}, {"color", 4}, {"active", 1}};

// On success `out` has at least one key, times start at 0 or later and never go back, and each key
// holds exactly valueCount values. ReadClip depends on the first two when it works out a duration.
bool ReadKeys(const Json& j, std::size_t valueCount, bool isColor, std::vector<AnimationKey>& out, std::string& error) {
    if (!j.is_array() || j.empty()) {
        error = ExpectedError(j, "a non-empty array of keys [time, value...]");
        return false;
    }
    out.assign(j.size(), {});
    for (std::size_t k = 0; k < j.size(); ++k) {
        const Json& key = j[k];
        std::string shape = "[time, " + std::to_string(valueCount) + " value" + (valueCount > 1 ? "s" : "") + "]";
        if (!key.is_array() || key.size() != valueCount + 1) {
            error = Index(k) + ": " + ExpectedError(key, "a key " + shape);
            return false;
        }
        float time = 0.0f;
        if (!ReadFloatValue(key[0], time) || time < 0.0f) {
            error = Index(k) + "/0: " + ExpectedError(key[0], "a time in seconds, 0 or more");
            return false;
        }
        // Two keys may share a time; only a step backwards is refused. The comparison uses the
        // stored floats, while the message quotes the numbers as authored.
        if (k > 0 && time < out[k - 1].time) {
            error =
                Index(k) + "/0: keys must come in time order, got " + key[0].dump() + " after " + j[k - 1][0].dump();
            return false;
        }
        out[k].time = time;
        out[k].value.resize(valueCount);
        for (std::size_t v = 0; v < valueCount; ++v) {
            const Json& value = key[v + 1];
            bool ok = ReadFloatValue(value, out[k].value[v]);
            // Colour channels in keys may be fractions, such as 127.5, unlike those of a Color
            // field, which must be whole.
            if (isColor && ok) ok = out[k].value[v] >= 0.0f && out[k].value[v] <= 255.0f;
            if (!ok) {
                // The pointer names the key, then the element in it, counting the time as element
                // 0: a bad second value in the third key is reported at "/2/2".
                error = Index(k) + Index(v + 1) + ": " + ExpectedError(value, isColor ? "a number 0..255" : "a number");
                return false;
            }
        }
    }
    return true;
}

// Reads one track, filling `out` as it goes. The property has to be known before the keys, since
// it sets their length and whether the colour range applies. A missing path leaves `out.path`
// untouched, which is empty in the fresh tracks ReadClip makes.
bool ReadTrack(const Json& j, AnimationTrack& out, std::string& error) {
    if (!j.is_object()) {
        error = ExpectedError(j, "a track {\"path\", \"property\", \"keys\"}");
        return false;
    }
    // Unknown keys are errors so that a misspelt optional "path" is reported instead of being
    // taken as missing.
    for (const auto& [key, value] : j.items()) {
        if (key != "path" && key != "property" && key != "keys") {
            error = JsonPointerSegment(key) + ": unknown key; a track has path, property and keys";
            return false;
        }
    }
    auto path = j.find("path");
    if (path != j.end() && !ReadObjectPath(*path, out.path, error)) {
        error = "/path: " + error;
        return false;
    }
    auto property = j.find("property");
    if (property == j.end() || !property->is_string()) {
        error = property == j.end() ? "a track needs a \"property\""
                                    : "/property: " + ExpectedError(*property, "a property name");
        return false;
    }
    out.property = property->get<std::string>();
    const PropertyShape* shape = nullptr;
    for (const auto& p : kProperties) {
        if (out.property == p.name) shape = &p;
    }
    if (!shape) {
        error = "/property: unknown property \"" + out.property + "\"; one of:";
        for (const auto& p : kProperties) error += std::string(" ") + p.name;
        return false;
    }
    auto keys = j.find("keys");
    if (keys == j.end()) {
        error = "a track needs \"keys\"";
        return false;
    }
    if (!ReadKeys(*keys, shape->values, out.property == "color", out.keys, error)) {
        // An inner error that already starts with a pointer is joined directly, giving "/keys/2/0:
        // ..."; one about the whole value needs the colon, giving "/keys: expected ...".
        error = "/keys" + (error.starts_with("/") ? error : ": " + error);
        return false;
    }
    return true;
}

// All three parts of a clip are optional: an empty object is a valid clip with no tracks and a
// duration of 0.
bool ReadClip(const Json& j, AnimationClip& out, std::string& error) {
    if (!j.is_object()) {
        error = ExpectedError(j, "a clip {\"duration\", \"loop\", \"tracks\"}");
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "duration" && key != "loop" && key != "tracks") {
            error = JsonPointerSegment(key) + ": unknown key; a clip has duration, loop and tracks";
            return false;
        }
    }
    // Clears what the clip held before, so parts missing from the JSON fall back to their
    // defaults.
    out = {};
    if (auto loop = j.find("loop"); loop != j.end()) {
        if (!loop->is_boolean()) {
            error = "/loop: " + ExpectedError(*loop, "true or false");
            return false;
        }
        out.loop = loop->get<bool>();
    }
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) {
            error = "/tracks: " + ExpectedError(*tracks, "an array of tracks");
            return false;
        }
        out.tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            if (!ReadTrack((*tracks)[i], out.tracks[i], error)) {
                error = "/tracks" + Index(i) + (error.starts_with("/") ? error : ": " + error);
                return false;
            }
        }
    }
    // Without an authored duration the clip lasts until its last key.
    float last = 0.0f;
    // Calling back() needs a key in every track, which holds because ReadKeys refuses empty arrays
    // and a failed track has already returned. Keys are in time order, so the last one is the
    // latest of its track.
    for (const auto& track : out.tracks) last = std::max(last, track.keys.back().time);
    out.duration = last;
    // An authored duration wins even when it is shorter than the keys: with keys at 0 and 2 and a
    // duration of 1.5, the clip gets 1.5.
    if (auto duration = j.find("duration"); duration != j.end()) {
        if (!ReadFloatValue(*duration, out.duration) || out.duration < 0.0f) {
            error = "/duration: " + ExpectedError(*duration, "a duration in seconds, 0 or more");
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds the common wording of the readers' errors, for example "expected a number, got an array
// of 3". It adds no pointer; the caller puts one in front where the fault lies inside a larger
// value.
std::string ExpectedError(const Json& j, std::string_view what) {
    return "expected " + std::string(what) + ", got " + Describe(j);
}

// Checks only that the value is a string; whether the name belongs to an enum is not tested here.
bool ReadEnumName(const Json& j, std::string& name, std::string& error) {
    if (!j.is_string()) {
        error = ExpectedError(j, "a value name (a string)");
        return false;
    }
    name = j.get<std::string>();
    return true;
}

// Null and "" both give an empty path, and callers differ in what that means: an object reference
// becomes null, a clip track skips its check, and a binding still resolves it from its owner.
// Whether an object lies at the path is not checked here.
bool ReadObjectPath(const Json& j, std::string& path, std::string& error) {
    if (j.is_null()) {
        path.clear();
        return true;
    }
    if (!j.is_string()) {
        error = ExpectedError(j, "an object path (a string)");
        return false;
    }
    path = j.get<std::string>();
    return true;
}

bool ReadArraySize(const Json& j, std::size_t& size, std::string& error) {
    if (!j.is_array()) {
        error = ExpectedError(j, "an array");
        return false;
    }
    size = j.size();
    return true;
}

// Does no bounds check, and the library leaves reading past the end of a const array undefined, so
// `i` must be below the size ReadArraySize gave for the same value.
const Json& ArrayElement(const Json& j, std::size_t i) { return j[i]; }

namespace {

/// Resolves `path` from the owner once the load is built and hands the object found to `store`.
void DeferObjectRef(FieldContext& ctx, std::string path, std::function<bool(GameObject&, std::string&)> store) {
    // The owner is taken now, not inside the closure, so the path is resolved from the object
    // being read even if the context has moved on to another by then.
    GameObject* owner = &ctx.Owner();
    FieldContext* context = &ctx;
    ctx.Defer([path = std::move(path), owner, context, store = std::move(store)](std::string& e) {
        GameObject* found = context->Resolve(*owner, path);
        if (!found) {
            e = "no object at \"" + path + "\" (from \"" + owner->Path() + "\")";
            return false;
        }
        return store(*found, e);
    });
}

}  // namespace

// Finds the component at load end by offering the object's live components to `take` in order; the
// first one it accepts ends the search. `typeName` does not filter anything, it only appears in
// the error. It is copied into the closure because the view may not outlive this call.
void DeferComponentRef(FieldContext& ctx, std::string path, std::string_view typeName,
                       std::function<bool(Component&)> take) {
    DeferObjectRef(ctx, std::move(path),
                   [typeName = std::string(typeName), take = std::move(take)](GameObject& found, std::string& e) {
                       for (const auto& c : found.Components()) {
                           if (c->IsAlive() && take(*c)) return true;
                       }
                       e = "\"" + found.Path() + "\" has no " + typeName;
                       return false;
                   });
}

// Success means only that the path is well formed. The reference is null until the deferred step
// fills it, and a path that leads nowhere is reported at that point.
bool FieldCodec<Ref<GameObject>>::Read(const Json& j, Ref<GameObject>& out, FieldContext& ctx, std::string& error) {
    std::string path;
    if (!ReadObjectPath(j, path, error)) return false;
    // Reset comes before the test for an empty path, so an authored null or "" clears a reference
    // set earlier.
    out.Reset();
    if (path.empty()) return true;
    // The closure writes through a reference to the field, so the field must not move or be
    // destroyed before the deferred steps run.
    DeferObjectRef(ctx, std::move(path), [&out](GameObject& found, std::string&) {
        out = &found;
        return true;
    });
    return true;
}

// Checks that the sprite exists but does not load it. An empty path means no sprite and skips the
// lookup.
bool ReadSpritePath(const Json& j, std::string& out, FieldContext& ctx, std::string& error) {
    if (!ReadAssetPath(j, out, "a sprite path (a string)", error)) return false;
    if (!out.empty() && !ctx.SpriteExists(out)) {
        error = "no sprite \"" + out + "\" (" + out + ".png)";
        return false;
    }
    return true;
}

// Strict, unlike a binding's boolean argument: 0 and 1 are refused here.
bool FieldCodec<bool>::Read(const Json& j, bool& out, FieldContext&, std::string& error) {
    if (!j.is_boolean()) {
        error = ExpectedError(j, "true or false");
        return false;
    }
    out = j.get<bool>();
    return true;
}

// A whole float is accepted, so 3.0 reads as 3, while 2.5 or a number outside the int range is an
// error.
bool FieldCodec<int>::Read(const Json& j, int& out, FieldContext&, std::string& error) {
    long long v = 0;
    if (!ReadWhole(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
        error = ExpectedError(j, "a whole number in int range");
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool FieldCodec<float>::Read(const Json& j, float& out, FieldContext&, std::string& error) {
    if (!ReadFloatValue(j, out)) {
        error = ExpectedError(j, "a number");
        return false;
    }
    return true;
}

// Null is refused here, whereas asset and object paths take it as empty.
bool FieldCodec<std::string>::Read(const Json& j, std::string& out, FieldContext&, std::string& error) {
    if (!j.is_string()) {
        error = ExpectedError(j, "a string");
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& out, FieldContext&, std::string& error) {
    float v[2] = {};
    if (!ReadFloats(j, 2, 2, v, "an array of 2 numbers [x, y]", error)) return false;
    out = {v[0], v[1]};
    return true;
}

// With two numbers z stays 0, from the zeroed array.
bool FieldCodec<Vec3>::Read(const Json& j, Vec3& out, FieldContext&, std::string& error) {
    float v[3] = {};
    if (!ReadFloats(j, 2, 3, v, "an array of 2 or 3 numbers [x, y, z]", error)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// Takes a hex string or an array of 3 or 4 whole channels from 0 to 255. An array such as [0.5, 0,
// 0] is refused rather than read as a 0..1 colour.
bool FieldCodec<Color>::Read(const Json& j, Color& out, FieldContext&, std::string& error) {
    if (j.is_string()) {
        if (!ReadHexColor(j.get<std::string>(), out)) {
            error = "expected \"#RRGGBB\" or \"#RRGGBBAA\" (hexadecimal), got " + j.dump();
            return false;
        }
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) {
        error = ExpectedError(j, "an array of 3 or 4 numbers");
        return false;
    }
    // The fourth channel starts at 255, so [255, 0, 0] gives opaque red.
    long long channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!ReadWhole(j[i], 0, 255, channels[i])) {
            error = Index(i) + ": " + ExpectedError(j[i], "a whole number 0..255");
            return false;
        }
    }
    out = Color::FromRGBA8(static_cast<int>(channels[0]), static_cast<int>(channels[1]), static_cast<int>(channels[2]),
                           static_cast<int>(channels[3]));
    return true;
}

bool FieldCodec<Ease>::Read(const Json& j, Ease& out, FieldContext&, std::string& error) {
    if (!j.is_string()) {
        error = ExpectedError(j, "an ease name such as \"OutBack\"");
        return false;
    }
    std::string name = j.get<std::string>();
    // ParseEase gets a C string, which ends at the first zero character. Without this test a name
    // with a zero after "Linear" would be accepted as "Linear".
    if (name.find('\0') != std::string::npos || !ParseEase(name.c_str(), out)) {
        error = "unknown ease " + j.dump() + "; expected a name such as \"Linear\", \"OutQuad\" or \"InOutBack\"";
        return false;
    }
    return true;
}

bool FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& out, FieldContext& ctx, std::string& error) {
    if (!ReadAssetPath(j, out.path, "a template path (a string)", error)) return false;
    // The path is tested only for existence; the template itself is not read here.
    if (!out.path.empty() && !ctx.TemplateExists(out.path)) {
        error = "no template \"" + out.path + "\" (" + out.path + ".json)";
        return false;
    }
    return true;
}

bool FieldCodec<AudioClip>::Read(const Json& j, AudioClip& out, FieldContext& ctx, std::string& error) {
    if (!ReadAssetPath(j, out.path, "a sound path (a string)", error)) return false;
    if (!out.path.empty() && !ctx.ClipExists(out.path)) {
        error = "no sound \"" + out.path + "\" (" + out.path + ".wav or .ogg)";
        return false;
    }
    return true;
}

// Works in two stages. The component type, its method and the argument are checked against the
// type registry at once; the target object, which may not be built yet, is looked up in a deferred
// step.
bool FieldCodec<Binding>::Read(const Json& j, Binding& out, FieldContext& ctx, std::string& error) {
    if (!j.is_object()) {
        error = ExpectedError(j, "a binding {\"target\", \"component\", \"method\", \"arg\"}");
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            error = JsonPointerSegment(key) + ": unknown key; a binding has target, component, method and arg";
            return false;
        }
    }
    // Starts from an empty binding, so a target or argument from an earlier read cannot survive
    // when the JSON leaves it out.
    out = {};
    if (auto target = j.find("target"); target != j.end() && !ReadObjectPath(*target, out.targetPath, error)) {
        error = "/target: " + error;
        return false;
    }
    auto component = j.find("component");
    if (component == j.end() || !component->is_string()) {
        error = component == j.end() ? "a binding needs a \"component\""
                                     : "/component: " + ExpectedError(*component, "a component type name");
        return false;
    }
    out.component = component->get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(out.component);
    if (!type) {
        error = "/component: unknown component type \"" + out.component + "\"";
        return false;
    }
    auto method = j.find("method");
    if (method == j.end() || !method->is_string()) {
        error =
            method == j.end() ? "a binding needs a \"method\"" : "/method: " + ExpectedError(*method, "a method name");
        return false;
    }
    out.method = method->get<std::string>();
    // The method is looked up on the authored type, not on the target, so a wrong name is reported
    // even before the target is known.
    const MethodInfo* info = type->FindMethod(out.method);
    if (!info) {
        error =
            "/method: " + out.component + " has no bindable method \"" + out.method + "\" (" + MethodList(*type) + ")";
        return false;
    }
    auto arg = j.find("arg");
    if (arg != j.end()) {
        // Caught before ReadArg so that the message can name the component and method.
        if (info->arg == ArgKind::NONE) {
            error = "/arg: " + out.component + "." + out.method + " takes no argument";
            return false;
        }
        if (!ReadArg(*arg, info->arg, out.arg, error)) {
            error = "/arg: " + out.component + "." + out.method + " takes " + ArgKindName(info->arg) + ": " + error;
            return false;
        }
    } else if (info->arg != ArgKind::NONE) {
        error =
            out.component + "." + out.method + " takes " + ArgKindName(info->arg) + "; the binding needs an \"arg\"";
        return false;
    }

    GameObject* owner = &ctx.Owner();
    FieldContext* context = &ctx;
    // Captures the binding itself by reference: it reads the names from it when it runs and stores
    // the target in it, so the binding must stay at this address until then.
    ctx.Defer([&out, owner, context](std::string& e) {
        std::string what = "binding " + out.component + "." + out.method + " to \"" + out.targetPath + "\"";
        GameObject* found = context->Resolve(*owner, out.targetPath);
        if (!found) {
            e = what + ": no object there (from \"" + owner->Path() + "\")";
            return false;
        }
        // The component is only checked for, not kept: the binding stores the object, and the type
        // name remains the way to reach the component.
        if (!TypeRegistry::Get().FindOn(*found, out.component)) {
            e = what + ": \"" + found->Path() + "\" has no " + out.component;
            return false;
        }
        out.target = found;
        return true;
    });
    return true;
}

// After a plain copy the target is still the original's. When that object was copied too, the
// target is switched to its copy; a target outside the copied set stays shared by both bindings.
void FieldCopy<Binding>::Copy(const Binding& from, Binding& to, const CopyMap& map) {
    to = from;
    if (Object* copy = map.CopyOf(from.target.Id())) to.target = static_cast<GameObject*>(copy);
}

bool FieldCodec<std::map<std::string, AnimationClip>>::Read(const Json& j, std::map<std::string, AnimationClip>& out,
                                                            FieldContext& ctx, std::string& error) {
    if (!j.is_object()) {
        error = ExpectedError(j, "an object of clips by name");
        return false;
    }
    out.clear();
    for (const auto& [name, value] : j.items()) {
        // The entry is made before its clip is read, so after an error the map still holds the
        // clips read so far and the incomplete one.
        AnimationClip& clip = out[name];
        if (!ReadClip(value, clip, error)) {
            error = JsonPointerSegment(name) + (error.starts_with("/") ? error : ": " + error);
            return false;
        }
    }
    // Tracks may animate objects made later in the same load, so their paths are checked at the end.
    GameObject* owner = &ctx.Owner();
    FieldContext* context = &ctx;
    for (const auto& [name, clip] : out) {
        for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
            // An empty path names no other object, so there is nothing to look up.
            if (clip.tracks[i].path.empty()) continue;
            // Name and path are captured as copies, so this check does not depend on the map
            // staying unchanged. It only reports a missing object and stores nothing in the track.
            ctx.Defer([owner, context, name = name, i, path = clip.tracks[i].path](std::string& e) {
                if (context->Resolve(*owner, path)) return true;
                e = "clip \"" + name + "\" track " + std::to_string(i) + ": no object at \"" + path + "\" (from \"" +
                    owner->Path() + "\")";
                return false;
            });
        }
    }
    return true;
}

// Makes one JSON pointer segment from a key, escaping the two characters that have a meaning in
// pointers. Working character by character keeps the "~" it adds from being escaped again: "a/b~c"
// becomes "/a~1b~0c".
std::string JsonPointerSegment(std::string_view key) {
    std::string out = "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace qd
