#pragma once
// Scenes and object templates from JSON files in assets/scenes and assets/templates.
//
// Scene file:    {"objects": [OBJECT, ...]}
// Template file: OBJECT (one root)
// OBJECT:        {"name": "Play", "active": true,
//                 "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "pos": [x, y], "size": [w, h],
//                          "pivot": [x, y], "scale": [x, y] or s, "rotation": degrees},
//                 "components": [{"type": "Image", "color": [r, g, b, a], ...fields}, ...],
//                 "children": [OBJECT, ...]}
//              or an instance of another template:
//                {"template": "templates/Counter", "name": ..., "active": ..., "rect": {...},
//                 "overrides": [{"path": "Label", "component": "Text", "fields": {"fontSize": 60}}],
//                 "components": [...], "children": [...]}
//                 (name, active and rect replace the template root's; components and children
//                 are added to it; overrides change fields of components inside it).
//
// Details:
//  - Every key is known or an error. A name must be non-empty, without '/', and not
//    "." or ".."; without one an object is called "Object".
//  - Every object gets a LayoutRect. Without "rect" it stretches over its parent. Keys left out of
//    a "rect" keep LayoutRect's defaults (centred anchors and pivot, size 100 x 100, scale 1),
//    except that "size" defaults to 0 on an axis whose anchors differ (a stretching axis).
//    "LayoutRect" is never a component entry.
//  - Fields are the component type's registered fields (TypeRegistry). Object and component
//    references are paths from the object holding the component ("..", "Panel/Icon") or absolute
//    ("/Screen"); they may name objects made later in the same load.
//  - A binding is {"target": path (default: the object itself), "component": type,
//    "method": bindable method, "arg": number or bool when the method takes one}.
//  - An override is {"path": object inside the template ("" or left out: its root; names only,
//    no ".."), "component": type, "fields": {...}} and/or "active": b, "rect": {...} for that
//    object. "component" names the first entry of that type on the object; its listed fields
//    replace the authored ones. Overrides of an outer instance apply after those of the
//    instances inside its template. Templates nest up to 32 deep; a cycle is an error.
//  - Templates are merged as data before anything is built, so every field is read once.
//    Parsed template files are cached by file until ClearCache.
//  - A template named by a component field (TemplateRef) is built once when the load that names
//    it is in place, and taken away before any of its creation steps run, so a broken template
//    fails the load that refers to it rather than the later Instantiate. The error names the field
//    and then the template's own file and place ("scenes/main.json: /objects/0/components/1/badge:
//    templates/Badge.json: /components/0/type: unknown component type ..."). A template found
//    sound is not built again until ClearCache.
//
// Loading is all or nothing: an unknown type, field, method, path, template, clip or sprite is an
// error naming the file and the JSON location ("scenes/main.json: /objects/0/components/1/color:
// expected ..."; the file is the template's when the mistake is inside one), and nothing of the
// failed load stays in the world (components that were never created get no callbacks).
// Creation steps of everything loaded have run when a load returns (unless the caller holds a
// CreationBatch open), after every field and reference is filled, in hierarchy order.

#include <string>
#include <string_view>

#include "engine/scene/AssetRefs.h"

namespace qd {

class GameObject;
class World;

class SceneLoader {
public:
    /// Loads the scene file at the asset path ("scenes/main") into `world`, after its roots.
    static bool LoadScene(World& world, std::string_view path, std::string& error);
    /// The same from JSON text; `sourceName` names it in errors.
    static bool LoadSceneText(World& world, std::string_view json, std::string_view sourceName, std::string& error);

    /// Instantiates the template under `parent` (null: as a root object). Null on failure, with
    /// the error in the log.
    static GameObject* Instantiate(World& world, const TemplateRef& tmpl, GameObject* parent);
    static GameObject* Instantiate(World& world, std::string_view path, GameObject* parent, std::string& error);

    /// Forgets parsed and checked template files (tests that rewrite them).
    static void ClearCache();
};

}  // namespace qd
