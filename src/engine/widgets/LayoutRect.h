#pragma once
// The layout rectangle of an interface object, placed inside its parent's rectangle.
//
// Anchors are fractions of the parent rectangle ((0,0) lower left). The anchored position is the
// pivot's offset from the anchor reference point; the size delta is added to the anchors' span.
// Scale and rotation (degrees, counter-clockwise, about the pivot) apply to the object and
// everything under it. An object without a LayoutRect fills its parent's rectangle exactly.
// Hit testing and drawing use the same composed transform, so a rotated or squeezed object is
// clicked where it is drawn.

#include "engine/core/Affine.h"
#include "engine/core/Canvas.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qd {

/// Where an object sits on the canvas: `toCanvas` maps the object's own rectangle coordinates
/// (0..size.x, 0..size.y, lower-left origin) to canvas coordinates.
struct Placement {
    Affine toCanvas;
    Vec2 size{kCanvasWidth, kCanvasHeight};
};

class LayoutRect : public Component {
    QD_COMPONENT(LayoutRect)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;

    /// Stretches to the parent: anchors (0,0)-(1,1), no offsets.
    void Stretch();
    /// The rectangle's size for a parent of size `parentSize`.
    Vec2 SizeIn(Vec2 parentSize) const;
    /// The transform from this rectangle's coordinates into the parent's rectangle coordinates.
    Affine ToParent(Vec2 parentSize) const;

    /// Where `object` sits on the canvas (its world's CanvasSize), composed from the root down.
    static Placement PlacementOf(const GameObject& object);
    /// The on-screen rectangle's axis-aligned bounds in canvas units (the driver's "rect").
    static Rect CanvasBounds(const GameObject& object);
    /// Whether a canvas point falls inside the object's (possibly rotated) rectangle, less the
    /// insets given (an image's).
    static bool Contains(const GameObject& object, Vec2 canvasPoint, Vec2 insetMin = {}, Vec2 insetMax = {});
};

}  // namespace qd
