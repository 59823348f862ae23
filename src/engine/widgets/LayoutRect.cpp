/*
 * Works out where an object's rectangle lies on the canvas. SizeIn and ToParent resolve one
 * rectangle against its parent's size, and PlacementOf chains them from the root down to the
 * object. CanvasBounds and Contains both start from that placement. No result is kept, so a
 * changed anchor or scale counts from the next call.
 */
#include "engine/widgets/LayoutRect.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace qd {

void LayoutRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// In a parent 800 wide, anchors 0.25 and 0.75 with a delta of -20 give 400 - 20 = 380. When both
// anchors are equal, the delta alone is the size.
Vec2 LayoutRect::SizeIn(Vec2 parentSize) const {
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Affine LayoutRect::ToParent(Vec2 parentSize) const {
    Vec2 size = SizeIn(parentSize);
    Vec2 anchorLow{parentSize.x * anchorMin.x, parentSize.y * anchorMin.y};
    Vec2 anchorSpan{parentSize.x * (anchorMax.x - anchorMin.x), parentSize.y * (anchorMax.y - anchorMin.y)};
    // The reference point lies within the anchors' span at the pivot's fraction: a span from 200
    // to 600, pivot 0.5 and offset 10 put the pivot at 410.
    Vec2 pivotAt{anchorLow.x + anchorSpan.x * pivot.x + anchoredPosition.x,
                 anchorLow.y + anchorSpan.y * pivot.y + anchoredPosition.y};
    // Applied from right to left: the pivot is moved to the origin, then scale and rotation act
    // around it, then it is put in its place. Another order would make the object swing away from
    // its pivot.
    return Affine::Translate(pivotAt) * Affine::Rotate(rotation) * Affine::Scale(scale) *
           Affine::Translate({-size.x * pivot.x, -size.y * pivot.y});
}

Placement LayoutRect::PlacementOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    Placement p;
    p.size = object.GetWorld().CanvasSize();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* rect = (*it)->GetComponent<LayoutRect>()) {
            p.toCanvas = p.toCanvas * rect->ToParent(p.size);
            // Replaced only after ToParent has used it, since until then it is the parent's size.
            p.size = rect->SizeIn(p.size);
        }
    }
    return p;
}

Rect LayoutRect::CanvasBounds(const GameObject& object) {
    Placement p = PlacementOf(object);
    Vec2 corners[4] = {p.toCanvas.Apply({0, 0}), p.toCanvas.Apply({p.size.x, 0}), p.toCanvas.Apply({0, p.size.y}),
                       p.toCanvas.Apply({p.size.x, p.size.y})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // Under rotation any corner can be the outermost, so all four count: a 100 by 100 square
    // turned 45 degrees has bounds about 141 wide.
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool LayoutRect::Contains(const GameObject& object, Vec2 canvasPoint, Vec2 insetMin, Vec2 insetMax) {
    Placement p = PlacementOf(object);
    if (insetMin != Vec2{} || insetMax != Vec2{}) {
        const InsetArea area = InsetWithin(p.size, insetMin, insetMax);
        p.toCanvas = p.toCanvas * Affine::Translate(area.origin);
        p.size = area.size;
    }
    Affine inverse;
    // A scale of 0 flattens the rectangle and leaves no inverse, so no point is inside it.
    if (!p.toCanvas.Invert(inverse)) return false;
    // Taking the point back into the rectangle's own coordinates turns the test for a rotated
    // shape into a plain range check, edges included.
    Vec2 local = inverse.Apply(canvasPoint);
    // Negative sizes (a rectangle flipped by its anchors) still cover the span between its edges.
    float x0 = std::min(0.0f, p.size.x), x1 = std::max(0.0f, p.size.x);
    float y0 = std::min(0.0f, p.size.y), y1 = std::max(0.0f, p.size.y);
    return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

}  // namespace qd
