#include "engine/loader/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Limits that keep a broken or hostile file from exhausting the stack or memory.
constexpr std::size_t kMaxTemplateNesting = 32;
constexpr int kMaxObjectDepth = 256;
constexpr std::size_t kMaxObjectsPerLoad = 100000;

std::map<std::string, std::shared_ptr<const Json>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const Json>> cache;
    return cache;
}

/// Templates named by a template field that were built once and found sound, by file.
std::set<std::string>& CheckedTemplates() {
    static std::set<std::string> checked;
    return checked;
}

/// Templates whose check is under way, by file (a template field may name its own template or one
/// that leads back to it; that is not an error, so such a reference is not checked again).
std::set<std::string>& TemplatesInCheck() {
    static std::set<std::string> open;
    return open;
}

/// An asset path stays inside the assets folder: relative, no "." or ".." steps, no backslashes.
bool IsAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

/// Asset files seen to exist, until ClearCache: every instance of a template names the same clips
/// and sprites, and asking the file system for each of thousands of buttons costs more than
/// building them. Only found files are kept, so a missing one is looked for again.
std::unordered_set<std::string>& KnownFiles() {
    static std::unordered_set<std::string> known;
    return known;
}

bool AssetFileExists(std::string_view path, std::string_view extension) {
    if (!IsAssetPath(path)) return false;
    std::string file = (Resources::Root() / (std::string(path) + std::string(extension))).string();
    auto& known = KnownFiles();
    if (known.contains(file)) return true;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    known.insert(std::move(file));
    return true;
}

/// Parses JSON text; false with the parser's reason (line and column) when it is not JSON.
bool ParseJson(std::string_view text, Json& out, std::string& reason) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        std::string what = e.what();
        if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
            what = what.substr(close + 2);
        // The parser quotes what it last read, which may be the very bytes that are not UTF-8;
        // an error line must stay printable (the driver writes it out as JSON).
        if (!IsValidUtf8(what)) what = what.substr(0, what.find("; last read"));
        if (!IsValidUtf8(what)) {
            for (char& c : what) {
                if (static_cast<unsigned char>(c) >= 0x80) c = '?';
            }
        }
        reason = "invalid JSON: " + what;
        return false;
    }
}

struct Loc {
    int file = 0;
    std::string pointer;
    Loc At(std::string_view segment) const { return {file, pointer + JsonPointerSegment(segment)}; }
    Loc At(std::size_t index) const { return {file, pointer + "/" + std::to_string(index)}; }
};

struct FieldSpec {
    std::string name;
    const Json* value = nullptr;
    Loc loc;
};

struct ComponentSpec {
    std::string type;
    Loc loc;
    std::vector<FieldSpec> fields;
};

/// One object as it will be built: a template instance is already merged into it, so every
/// field appears once and is read once.
struct ObjectSpec {
    std::string name = "Object";
    bool active = true;
    const Json* rect = nullptr;
    Loc rectLoc;
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
    Loc loc;
};

/// A template merged once into the object it builds, with the files its locations name and the
/// JSON its fields point into, so that instantiating it again only builds.
struct PreparedTemplate {
    ObjectSpec root;
    std::vector<std::string> files;
    std::vector<std::shared_ptr<const Json>> held;
};

std::map<std::string, std::shared_ptr<const PreparedTemplate>>& PreparedCache() {
    static std::map<std::string, std::shared_ptr<const PreparedTemplate>> cache;
    return cache;
}

/// A path the build of a copies' original resolved to something outside the template (an absolute
/// path, or one that climbs above the template's root): each copy must find the same there.
struct Outside {
    std::size_t from = 0;  // the object it was resolved from, as CopyRecipe::IndexOf counts
    std::string path;
    ObjectId found;
};

/// A prepared template in one world: placed a second time, it is built once more on the world's
/// shelf, never created, and copied from then on (a copy costs a fraction of a build).
struct Copies {
    std::shared_ptr<const PreparedTemplate> prepared;  // held so that its address stays its own
    int placements = 0;
    bool refused = false;  // its original could not be built or copied: always built
    Ref<GameObject> original;
    std::shared_ptr<const CopyRecipe> recipe;
    std::vector<Outside> outside;
};

/// By the world's shelf (gone with its world) and the prepared template.
using CopiesKey = std::tuple<std::uint32_t, std::uint32_t, const PreparedTemplate*>;

std::map<CopiesKey, Copies>& CopiesCache() {
    static std::map<CopiesKey, Copies> cache;
    return cache;
}

Copies& CopiesFor(World& world, const std::shared_ptr<const PreparedTemplate>& prepared) {
    auto& cache = CopiesCache();
    const ObjectId shelf = world.Shelf().Id();
    CopiesKey key{shelf.index, shelf.generation, prepared.get()};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Worlds come and go (every test makes its own): what belonged to a world that is gone goes too.
    std::erase_if(cache, [](const auto& entry) {
        return !Object::Resolve({std::get<0>(entry.first), std::get<1>(entry.first)});
    });
    Copies& copies = cache[key];
    copies.prepared = prepared;
    return copies;
}

class Load final : public FieldContext {
public:
    explicit Load(World& w) : world(w) {}

    /// Names a source file for error messages and returns its index.
    int AddFile(const std::string& name) {
        if (auto it = fileIndex.find(name); it != fileIndex.end()) return it->second;
        files.push_back(name);
        int index = static_cast<int>(files.size()) - 1;
        fileIndex.emplace(name, index);
        return index;
    }

    bool Fail(const Loc& loc, std::string reason) {
        // Codecs report the part of a value they stopped at as a leading "[i]: " or "/key: ";
        // fold those into the pointer so the message names the exact spot.
        std::string pointer = loc.pointer;
        for (;;) {
            if (reason.starts_with("[")) {
                auto close = reason.find("]: ");
                if (close == std::string::npos || close == 1 || reason.find_first_not_of("0123456789", 1) != close)
                    break;
                pointer += "/" + reason.substr(1, close - 1);
                reason.erase(0, close + 3);
            } else if (reason.starts_with("/")) {
                auto colon = reason.find(": ");
                if (colon == std::string::npos) break;
                pointer += reason.substr(0, colon);
                reason.erase(0, colon + 2);
            } else {
                break;
            }
        }
        error = files[static_cast<std::size_t>(loc.file)] + ": " + (pointer.empty() ? "" : pointer + ": ") + reason;
        return false;
    }

    // ---- expansion: JSON (with template instances) -> ObjectSpec ----

    bool Expand(const Json& j, const Loc& loc, ObjectSpec& out, int depth) {
        if (depth > kMaxObjectDepth)
            return Fail(loc, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        if (++objectCount > kMaxObjectsPerLoad)
            return Fail(loc, "the load makes more than " + std::to_string(kMaxObjectsPerLoad) + " objects");
        if (!j.is_object())
            return Fail(loc, ExpectedError(j, "an object {\"name\", \"components\", \"children\", ...}"));

        auto tmpl = j.find("template");
        bool instance = tmpl != j.end();
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            bool known = key == "name" || key == "active" || key == "rect" || key == "components" ||
                         key == "children" || (instance && (key == "template" || key == "overrides"));
            if (!known) {
                return Fail(
                    loc.At(key),
                    std::string("unknown key; an object has name, active, rect, components, children") +
                        (instance ? ", template and overrides" : " (and template, overrides on a template instance)"));
            }
        }

        std::string templatePath;
        if (instance) {
            if (!tmpl->is_string()) return Fail(loc.At("template"), ExpectedError(*tmpl, "a template path (a string)"));
            templatePath = tmpl->get<std::string>();
            if (!ExpandTemplate(templatePath, loc.At("template"), out, depth)) return false;
        } else {
            out.loc = loc;
        }

        if (auto name = j.find("name"); name != j.end()) {
            if (!name->is_string()) return Fail(loc.At("name"), ExpectedError(*name, "an object name (a string)"));
            std::string n = name->get<std::string>();
            if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos)
                return Fail(loc.At("name"),
                            "an object name must not be empty, \".\", \"..\" or contain '/', got " + name->dump());
            out.name = std::move(n);
        }
        if (auto active = j.find("active"); active != j.end()) {
            if (!active->is_boolean()) return Fail(loc.At("active"), ExpectedError(*active, "true or false"));
            out.active = active->get<bool>();
        }
        if (auto rect = j.find("rect"); rect != j.end()) {
            out.rect = &*rect;
            out.rectLoc = loc.At("rect");
        }
        if (auto overrides = j.find("overrides"); overrides != j.end()) {
            if (!ApplyOverrides(*overrides, loc.At("overrides"), templatePath, out)) return false;
        }
        if (auto components = j.find("components"); components != j.end()) {
            if (!ExpandComponents(*components, loc.At("components"), out)) return false;
        }
        if (auto children = j.find("children"); children != j.end()) {
            Loc at = loc.At("children");
            if (!children->is_array()) return Fail(at, ExpectedError(*children, "an array of objects"));
            out.children.reserve(out.children.size() + children->size());
            for (std::size_t i = 0; i < children->size(); ++i) {
                out.children.emplace_back();
                if (!Expand((*children)[i], at.At(i), out.children.back(), depth + 1)) return false;
            }
        }
        return true;
    }

    bool ExpandTemplate(const std::string& path, const Loc& site, ObjectSpec& out, int depth) {
        if (!IsAssetPath(path)) return Fail(site, "\"" + path + "\" is not an asset path such as \"templates/Badge\"");
        for (const std::string& open : chain) {
            if (open != path) continue;
            std::string cycle;
            for (const std::string& c : chain) cycle += c + " -> ";
            return Fail(site, "template cycle: " + cycle + path);
        }
        if (chain.size() >= kMaxTemplateNesting)
            return Fail(site, "templates nest deeper than " + std::to_string(kMaxTemplateNesting) + " levels");

        int file = AddFile(path + ".json");
        std::shared_ptr<const Json> json;
        std::string reason;
        switch (LoadTemplateJson(path, json, reason)) {
            case TemplateLoad::MISSING:
                return Fail(site, "no template \"" + path + "\" (" + path + ".json)");
            case TemplateLoad::BROKEN:
                return Fail(Loc{file, ""}, reason);
            case TemplateLoad::OK:
                break;
        }
        held.push_back(json);
        chain.push_back(path);
        bool ok = Expand(*json, Loc{file, ""}, out, depth);
        chain.pop_back();
        return ok;
    }

    bool ExpandComponents(const Json& list, const Loc& at, ObjectSpec& out) {
        if (!list.is_array()) return Fail(at, ExpectedError(list, "an array of components"));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            Loc loc = at.At(i);
            if (!c.is_object()) return Fail(loc, ExpectedError(c, "a component {\"type\": ..., fields...}"));
            auto type = c.find("type");
            if (type == c.end()) return Fail(loc, "a component needs a \"type\"");
            if (!type->is_string()) return Fail(loc.At("type"), ExpectedError(*type, "a component type name"));
            ComponentSpec spec;
            spec.type = type->get<std::string>();
            spec.loc = loc;
            if (spec.type == LayoutRect::kTypeName)
                return Fail(loc.At("type"), "every object has its LayoutRect already; author it under \"rect\"");
            for (const auto& item : c.items()) {
                if (item.key() == "type") continue;
                spec.fields.push_back({item.key(), &item.value(), loc.At(item.key())});
            }
            out.components.push_back(std::move(spec));
        }
        return true;
    }

    bool ApplyOverrides(const Json& list, const Loc& at, const std::string& templatePath, ObjectSpec& root) {
        if (!list.is_array()) return Fail(at, ExpectedError(list, "an array of overrides"));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            Loc loc = at.At(i);
            if (!o.is_object()) return Fail(loc, ExpectedError(o, "an override {\"path\", \"component\", \"fields\"}"));
            for (const auto& item : o.items()) {
                const std::string& key = item.key();
                if (key != "path" && key != "component" && key != "fields" && key != "active" && key != "rect")
                    return Fail(loc.At(key), "unknown key; an override has path, component, fields, active and rect");
            }
            std::string path;
            if (auto p = o.find("path"); p != o.end()) {
                if (!p->is_string())
                    return Fail(loc.At("path"), ExpectedError(*p, "a path inside the template (a string)"));
                path = p->get<std::string>();
            }
            ObjectSpec* target = FindInSpec(root, path);
            if (!target)
                return Fail(loc.At("path"), "no object \"" + path + "\" inside template \"" + templatePath + "\"");

            auto component = o.find("component");
            auto fields = o.find("fields");
            if (component != o.end()) {
                if (!component->is_string())
                    return Fail(loc.At("component"), ExpectedError(*component, "a component type name"));
                std::string type = component->get<std::string>();
                if (type == LayoutRect::kTypeName)
                    return Fail(loc.At("component"), "the layout is overridden with \"rect\", not as a component");
                ComponentSpec* spec = nullptr;
                for (auto& c : target->components) {
                    if (c.type == type) {
                        spec = &c;
                        break;
                    }
                }
                if (!spec) {
                    return Fail(loc.At("component"), "\"" + (path.empty() ? target->name : path) + "\" in template \"" +
                                                         templatePath + "\" has no " + type + " to override");
                }
                if (fields == o.end()) return Fail(loc, "an override of a component needs \"fields\"");
                if (!fields->is_object()) return Fail(loc.At("fields"), ExpectedError(*fields, "an object of fields"));
                for (const auto& item : fields->items()) {
                    Loc fieldLoc = loc.At("fields").At(item.key());
                    if (item.key() == "type") return Fail(fieldLoc, "a component's type cannot be overridden");
                    FieldSpec* existing = nullptr;
                    for (auto& f : spec->fields) {
                        if (f.name == item.key()) existing = &f;
                    }
                    if (existing)
                        *existing = {item.key(), &item.value(), fieldLoc};
                    else
                        spec->fields.push_back({item.key(), &item.value(), fieldLoc});
                }
            } else if (fields != o.end()) {
                return Fail(loc.At("fields"), "fields need the \"component\" they belong to");
            }
            if (auto active = o.find("active"); active != o.end()) {
                if (!active->is_boolean()) return Fail(loc.At("active"), ExpectedError(*active, "true or false"));
                target->active = active->get<bool>();
            }
            if (auto rect = o.find("rect"); rect != o.end()) {
                target->rect = &*rect;
                target->rectLoc = loc.At("rect");
            }
        }
        return true;
    }

    static ObjectSpec* FindInSpec(ObjectSpec& root, std::string_view path) {
        ObjectSpec* at = &root;
        while (!path.empty() && at) {
            auto slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (part.empty()) continue;
            ObjectSpec* next = nullptr;
            for (auto& child : at->children) {
                if (child.name == part) {
                    next = &child;
                    break;
                }
            }
            at = next;
        }
        return at;
    }

    // ---- building: ObjectSpec -> objects and components ----

    /// Builds one object and what is under it; `isRoot` objects are recorded at once so that a
    /// failure anywhere below still takes them away.
    bool Build(const ObjectSpec& spec, GameObject* parent, bool isRoot) {
        GameObject* object = world.CreateObject(spec.name, parent);
        if (!object) return Fail(spec.loc, "the parent object is destroyed");
        if (isRoot) made.push_back(object);
        object->SetActive(spec.active);

        auto* rect = object->AddComponent<LayoutRect>();
        if (spec.rect) {
            if (!ReadRect(*spec.rect, spec.rectLoc, *rect)) return false;
        } else {
            rect->Stretch();
        }

        const TypeRegistry& registry = TypeRegistry::Get();
        for (const ComponentSpec& c : spec.components) {
            const TypeInfo* type = registry.Find(c.type);
            if (!type) return Fail(c.loc.At("type"), "unknown component type \"" + c.type + "\"");
            if (!type->create) {
                return Fail(c.loc.At("type"), "\"" + c.type + "\" is a base type; use one of the types built on it");
            }
            std::unique_ptr<Component> instance = type->create();
            Component* component = instance.get();
            object->AddComponent(std::move(instance));
            owner = object;
            for (const FieldSpec& f : c.fields) {
                const FieldInfo* field = type->FindField(f.name);
                if (!field) return Fail(f.loc, c.type + " has no field \"" + f.name + "\" (" + FieldList(*type) + ")");
                current = f.loc;
                std::string reason;
                if (!field->read(*component, *f.value, *this, reason)) return Fail(f.loc, reason);
            }
        }
        for (const ObjectSpec& child : spec.children) {
            if (!Build(child, object, false)) return false;
        }
        return true;
    }

    static std::string FieldList(const TypeInfo& type) {
        std::string out;
        std::vector<const TypeInfo*> pending{&type};
        for (std::size_t i = 0; i < pending.size() && i < 16; ++i) {
            for (const auto& f : pending[i]->fields) out += (out.empty() ? "" : ", ") + f.name;
            for (const TypeInfo* b : pending[i]->bases) pending.push_back(b);
        }
        return out.empty() ? "it has none" : "it has " + out;
    }

    bool ReadRect(const Json& j, const Loc& loc, LayoutRect& rect) {
        if (!j.is_object()) return Fail(loc, ExpectedError(j, "a rect object {\"anchorMin\", \"size\", ...}"));
        std::string reason;
        bool sizeGiven = false;
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            const Json& v = item.value();
            bool ok = true;
            if (key == "anchorMin")
                ok = FieldCodec<Vec2>::Read(v, rect.anchorMin, *this, reason);
            else if (key == "anchorMax")
                ok = FieldCodec<Vec2>::Read(v, rect.anchorMax, *this, reason);
            else if (key == "pos")
                ok = FieldCodec<Vec2>::Read(v, rect.anchoredPosition, *this, reason);
            else if (key == "size") {
                ok = FieldCodec<Vec2>::Read(v, rect.sizeDelta, *this, reason);
                sizeGiven = true;
            } else if (key == "pivot")
                ok = FieldCodec<Vec2>::Read(v, rect.pivot, *this, reason);
            else if (key == "rotation")
                ok = FieldCodec<float>::Read(v, rect.rotation, *this, reason);
            else if (key == "scale") {
                float s = 1.0f;
                if (v.is_number()) {
                    ok = FieldCodec<float>::Read(v, s, *this, reason);
                    rect.scale = {s, s};
                } else if (!v.is_array()) {
                    ok = false;
                    reason = ExpectedError(v, "a number or an array of 2 numbers [x, y]");
                } else {
                    ok = FieldCodec<Vec2>::Read(v, rect.scale, *this, reason);
                }
            } else {
                return Fail(loc.At(key),
                            "unknown key; a rect has anchorMin, anchorMax, pos, size, pivot, scale and rotation");
            }
            if (!ok) return Fail(loc.At(key), reason);
        }
        // A stretching axis is sized by its anchors, so an unset size adds nothing there.
        if (!sizeGiven) {
            if (rect.anchorMin.x != rect.anchorMax.x) rect.sizeDelta.x = 0.0f;
            if (rect.anchorMin.y != rect.anchorMax.y) rect.sizeDelta.y = 0.0f;
        }
        return true;
    }

    bool RunFixes() {
        for (auto& fix : fixes) {
            std::string reason;
            if (!fix.run(reason)) return Fail(fix.loc, reason);
        }
        return true;
    }

    /// Builds `specs` under `parent` inside one creation batch; the fixes run before the batch
    /// closes, and a failure takes everything of this load away before any creation step runs.
    bool BuildAll(std::span<const ObjectSpec> specs, GameObject* parent, std::string_view source, bool keep = true) {
        bool ok = true;
        {
            CreationBatch batch(world);
            try {
                for (const ObjectSpec& spec : specs) {
                    ok = Build(spec, parent, true);
                    if (!ok) break;
                }
                if (ok) ok = RunFixes();
            } catch (const std::exception& e) {
                ok = false;
                error = std::string(source) + ": " + e.what();
            }
            fixes.clear();
            if (!ok || !keep) {
                for (GameObject* o : made) world.Destroy(o);
                made.clear();
            }
        }
        return ok;
    }

    // ---- FieldContext ----

    GameObject& Owner() override { return *owner; }
    void Defer(std::function<bool(std::string& error)> fix) override { fixes.push_back({std::move(fix), current}); }
    GameObject* Resolve(GameObject& from, const std::string& path) override {
        GameObject* found = path.empty() ? &from : from.Find(path);
        if (outside && found && !StaysInside(from, path)) outside->push_back({&from, path, found->Id()});
        return found;
    }

    /// Whether `path` from `from` stays inside the object this load builds first (a relative path
    /// that never climbs above it).
    bool StaysInside(const GameObject& from, std::string_view path) const {
        if (made.empty() || path.starts_with('/')) return false;
        int depth = 0;
        for (const GameObject* at = &from; at != made.front(); at = at->Parent()) {
            if (!at) return false;
            ++depth;
        }
        while (!path.empty()) {
            auto slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (--depth < 0) return false;
            } else {
                ++depth;
            }
        }
        return true;
    }
    bool TemplateExists(const std::string& path) override {
        if (!AssetFileExists(path, ".json")) return false;
        // A template field is instantiated later, in the middle of play; a broken file found only
        // then leaves a half-made screen. Build it once now, after this load is in place (so its
        // absolute paths can reach what this load makes), and fail this load if it does not.
        std::string key = TemplateKey(path);
        if (!CheckedTemplates().contains(key) && !TemplatesInCheck().contains(key))
            Defer([this, path](std::string& e) { return CheckTemplate(path, e); });
        return true;
    }
    bool ClipExists(const std::string& path) override {
        return AssetFileExists(path, ".wav") || AssetFileExists(path, ".ogg");
    }
    bool SpriteExists(const std::string& path) override { return AssetFileExists(path, ".png"); }

    /// Builds the template as a root of the world and takes it away again inside the open
    /// creation batch, so none of its creation steps run.
    bool CheckTemplate(const std::string& path, std::string& reason) {
        auto& open = TemplatesInCheck();
        std::string key = TemplateKey(path);
        if (CheckedTemplates().contains(key) || open.contains(key)) return true;
        if (open.size() >= kMaxTemplateNesting) {
            reason = "template fields lead through more than " + std::to_string(kMaxTemplateNesting) + " templates";
            return false;
        }
        open.insert(key);
        Load check(world);
        check.AddFile(path + ".json");
        bool ok = false;
        try {
            std::vector<ObjectSpec> specs(1);
            ok = check.ExpandTemplate(path, Loc{0, ""}, specs[0], 0) &&
                 check.BuildAll(specs, nullptr, path + ".json", false);
        } catch (const std::exception& e) {
            check.error = path + ".json: " + e.what();
        }
        open.erase(key);
        if (!ok) {
            reason = check.error;
            return false;
        }
        CheckedTemplates().insert(key);
        return true;
    }

    static std::string TemplateKey(const std::string& path) { return (Resources::Root() / (path + ".json")).string(); }

    enum class TemplateLoad { OK, MISSING, BROKEN };

    static TemplateLoad LoadTemplateJson(const std::string& path, std::shared_ptr<const Json>& out,
                                         std::string& reason) {
        fs::path file = Resources::Root() / (path + ".json");
        std::string key = file.string();
        auto& cache = TemplateCache();
        if (auto it = cache.find(key); it != cache.end()) {
            out = it->second;
            return TemplateLoad::OK;
        }
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return TemplateLoad::MISSING;
        auto text = Resources::LoadTextFile(file, reason);
        if (!text) return TemplateLoad::BROKEN;
        auto json = std::make_shared<Json>();
        if (!ParseJson(text->text, *json, reason)) return TemplateLoad::BROKEN;
        cache.emplace(key, json);
        out = std::move(json);
        return TemplateLoad::OK;
    }

    /// Hands over what an expanded template needs to be built again without this load.
    std::shared_ptr<const PreparedTemplate> Prepare(ObjectSpec root) {
        auto prepared = std::make_shared<PreparedTemplate>();
        prepared->root = std::move(root);
        prepared->files = files;
        prepared->held = std::move(held);
        held.clear();
        return prepared;
    }

    /// Builds from a prepared template: its locations name its files.
    void UseFiles(const PreparedTemplate& prepared) {
        files = prepared.files;
        fileIndex.clear();
        for (std::size_t i = 0; i < files.size(); ++i) fileIndex.emplace(files[i], static_cast<int>(i));
    }

    World& world;
    std::string error;
    std::vector<GameObject*> made;

    /// Resolutions that left what this load builds, recorded while it is set.
    struct Resolution {
        const GameObject* from = nullptr;
        std::string path;
        ObjectId found;
    };
    std::vector<Resolution>* outside = nullptr;

private:
    struct Fix {
        std::function<bool(std::string&)> run;
        Loc loc;
    };

    std::vector<std::string> files;
    std::unordered_map<std::string, int> fileIndex;
    std::vector<std::shared_ptr<const Json>> held;  // template JSON the specs point into
    std::vector<std::string> chain;                 // templates being expanded, outermost first
    std::vector<Fix> fixes;
    GameObject* owner = nullptr;
    Loc current;
    std::size_t objectCount = 0;
};

bool LoadDocument(const Json& doc, Load& load, int file) {
    Loc top{file, ""};
    if (!doc.is_object()) return load.Fail(top, ExpectedError(doc, "a scene {\"objects\": [...]}"));
    for (const auto& item : doc.items()) {
        if (item.key() != "objects") return load.Fail(top.At(item.key()), "unknown key; a scene has only \"objects\"");
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) return load.Fail(top, "a scene needs \"objects\"");
    if (!objects->is_array()) return load.Fail(top.At("objects"), ExpectedError(*objects, "an array of objects"));
    std::vector<ObjectSpec> specs(objects->size());
    for (std::size_t i = 0; i < objects->size(); ++i) {
        if (!load.Expand((*objects)[i], top.At("objects").At(i), specs[i], 0)) return false;
    }
    return load.BuildAll(specs, nullptr, "");
}

/// Builds the copies' original of a prepared template on the world's shelf and works out how to
/// copy it; false when it cannot be built there (the build in place reports why) or not copied.
bool MakeOriginal(World& world, const std::string& source, Copies& copies) {
    // The original stays on the shelf as long as the world: it must not keep the block of some
    // group that happens to be open around this placement.
    ObjectGroup::Outside ungrouped;
    Load build(world);
    build.UseFiles(*copies.prepared);
    std::vector<Load::Resolution> outside;
    build.outside = &outside;
    if (!build.BuildAll(std::span(&copies.prepared->root, 1), &world.Shelf(), source) || build.made.empty())
        return false;
    GameObject* original = build.made.front();
    auto recipe = CopyRecipe::For(*original);
    std::vector<Outside> places;
    for (const auto& r : outside) {
        const std::size_t from = recipe ? recipe->IndexOf(*r.from) : CopyRecipe::npos;
        if (from == CopyRecipe::npos) {
            recipe.reset();
            break;
        }
        places.push_back({from, r.path, r.found});
    }
    if (!recipe) {
        world.Destroy(original);
        return false;
    }
    copies.original = original;
    copies.recipe = std::move(recipe);
    copies.outside = std::move(places);
    return true;
}

/// The template file of an asset path as the caches know it ("" when it is not an asset path).
/// Remembered for the last path and root asked: a list of thousands of instances asks for the
/// same one each time.
const std::string& TemplateFileKey(std::string_view path) {
    static std::string lastPath, lastRoot, lastKey;
    const std::string& root = Resources::Root().native();
    if (path != lastPath || root != lastRoot || lastKey.empty()) {
        lastKey = IsAssetPath(path) ? (Resources::Root() / (std::string(path) + ".json")).string() : std::string();
        lastPath = path;
        lastRoot = root;
    }
    return lastKey;
}

/// A copy of the template's original under `parent`, or null when this placement is to be built
/// (the first one, one whose original cannot be copied, one whose outside references would now
/// find something else).
GameObject* PlaceCopy(World& world, const std::shared_ptr<const PreparedTemplate>& prepared, std::string_view path,
                      GameObject* parent) {
    Copies& copies = CopiesFor(world, prepared);
    if (copies.refused) return nullptr;
    if (!copies.recipe || !copies.original) {
        if (++copies.placements < 2) return nullptr;
        if (!MakeOriginal(world, std::string(path) + ".json", copies)) {
            copies.refused = true;
            return nullptr;
        }
    }
    // One batch around the copy and its check, so that a copy that fails the check is taken away
    // before any of its creation steps run.
    CreationBatch batch(world);
    std::vector<GameObject*> objects;
    GameObject* copy = copies.recipe->Place(world, parent, copies.outside.empty() ? nullptr : &objects);
    if (!copy) return nullptr;
    for (const Outside& o : copies.outside) {
        GameObject* from = objects[o.from];
        GameObject* found = o.path.empty() ? from : from->Find(o.path);
        if (!found || found->Id() != o.found) {
            world.Destroy(copy);
            return nullptr;
        }
    }
    return copy;
}

}  // namespace

bool SceneLoader::LoadSceneText(World& world, std::string_view json, std::string_view sourceName, std::string& error) {
    Load load(world);
    int file = load.AddFile(std::string(sourceName));
    Json doc;
    std::string reason;
    bool ok = false;
    try {
        ok = ParseJson(json, doc, reason) ? LoadDocument(doc, load, file) : load.Fail(Loc{file, ""}, reason);
    } catch (const std::exception& e) {
        // Everything built is gone by now (BuildAll cleans up); this is a failure while expanding.
        load.error = std::string(sourceName) + ": " + e.what();
        ok = false;
    }
    if (!ok) error = load.error;
    return ok;
}

bool SceneLoader::LoadScene(World& world, std::string_view path, std::string& error) {
    std::string source = std::string(path) + ".json";
    if (!IsAssetPath(path)) {
        error = source + ": not an asset path such as \"scenes/main\"";
        return false;
    }
    std::string reason;
    auto text = Resources::LoadTextFile(Resources::Root() / source, reason);
    if (!text) {
        error = source + ": " + reason;
        return false;
    }
    return LoadSceneText(world, text->text, source, error);
}

GameObject* SceneLoader::Instantiate(World& world, std::string_view path, GameObject* parent, std::string& error) {
    if (parent && !parent->IsAlive()) {
        error = std::string(path) + ": cannot instantiate under a destroyed object";
        return nullptr;
    }
    // A list of thousands of instances places copies of one template: that path makes no loader
    // and no strings of its own.
    std::shared_ptr<const PreparedTemplate> prepared;
    bool cached = false;
    const std::string& key = TemplateFileKey(path);
    if (!key.empty()) {
        auto& cache = PreparedCache();
        if (auto it = cache.find(key); it != cache.end()) {
            prepared = it->second;
            cached = true;
            try {
                if (GameObject* copy = PlaceCopy(world, prepared, path, parent)) return copy;
            } catch (const std::exception& e) {
                error = std::string(path) + ".json: " + e.what();
                return nullptr;
            }
        }
    }
    Load load(world);
    std::string p(path);
    load.AddFile(p + ".json");
    bool ok = false;
    try {
        // Instances of one template differ in nothing until built, so the merge runs once per
        // template file; a template that fails to expand is not kept and fails the same way again.
        if (!cached) {
            ObjectSpec root;
            if (load.ExpandTemplate(p, Loc{0, ""}, root, 0)) {
                prepared = load.Prepare(std::move(root));
                if (!key.empty()) PreparedCache().emplace(key, prepared);
            }
            if (prepared && !key.empty()) {
                if (GameObject* copy = PlaceCopy(world, prepared, path, parent)) return copy;
            }
        }
        // A build names the prepared template's files in its errors (a copy needs none of them).
        if (cached) load.UseFiles(*prepared);
        ok = prepared && load.BuildAll(std::span(&prepared->root, 1), parent, p + ".json");
    } catch (const std::exception& e) {
        load.error = p + ".json: " + e.what();
        ok = false;
    }
    if (!ok) {
        error = load.error;
        return nullptr;
    }
    return load.made.empty() ? nullptr : load.made.front();
}

GameObject* SceneLoader::Instantiate(World& world, const TemplateRef& tmpl, GameObject* parent) {
    std::string error;
    GameObject* made = Instantiate(world, tmpl.path, parent, error);
    if (!made) Log::Error("Instantiate: " + error);
    return made;
}

void SceneLoader::ClearCache() {
    for (auto& [key, copies] : CopiesCache()) {
        if (GameObject* original = copies.original.Get()) original->GetWorld().Destroy(original);
    }
    CopiesCache().clear();
    TemplateCache().clear();
    CheckedTemplates().clear();
    PreparedCache().clear();
    KnownFiles().clear();
}

}  // namespace qd
