#pragma once
// A coloured shape filling the object's layout rectangle: a plain or rounded rectangle, a circle,
// a ring, a radial fill (pie) of a circle, or a sprite from a PNG in assets/sprites. An object may
// carry several: they draw in component order with its labels, each in its own insets (one image
// and one label alone: the image first, whatever their order).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qd {

enum class ImageShape { RECT, ROUNDED_RECT, CIRCLE, RING, RADIAL_FILL, SPRITE };

class Image : public Component {
    QD_COMPONENT(Image)
public:
    Color color;  ///< multiplies the sprite; the fill colour of shapes
    ImageShape shape = ImageShape::RECT;
    float cornerRadius = 0.0f;    ///< ROUNDED_RECT, in layout units
    std::string sprite;           ///< "sprites/icon" (shape SPRITE)
    float ringThickness = 10.0f;  ///< RING, in layout units
    float fillAmount = 1.0f;      ///< RADIAL_FILL: the part of the circle drawn, 0..1
    bool fillClockwise = true;    ///< RADIAL_FILL: from the top, clockwise or not
    bool preserveAspect = false;  ///< SPRITE: fit inside the rectangle keeping its shape
    bool raycastTarget = true;    ///< takes presses (and so can cover what lies behind)
    /// RECT, ROUNDED_RECT, CIRCLE: a band of `edgeColor` along the inside of the outline, so a
    /// shape close to its surface's colour still shows where it ends.
    float edgeWidth = 0.0f;  ///< layout units; 0: no edge
    Color edgeColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Layout units kept free, edge by edge, inside the object's rectangle: the left and bottom
    /// edges (insetMin) and the right and top ones (insetMax). An image so fills part of an object
    /// that also draws others (an icon on a button's face), with no object of its own; it takes
    /// presses there only.
    Vec2 insetMin{0.0f, 0.0f};
    Vec2 insetMax{0.0f, 0.0f};

    bool HasInsets() const { return insetMin != Vec2{} || insetMax != Vec2{}; }
};

}  // namespace qd
