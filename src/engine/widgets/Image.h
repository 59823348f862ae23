#pragma once
// A coloured shape filling the object's layout rectangle: a plain or rounded rectangle, a circle,
// a ring, a radial fill (pie) of a circle, or a sprite from a PNG in assets/sprites.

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
    std::string sprite;           ///< "sprites/icon" (shape SPRITE)
    float cornerRadius = 0.0f;    ///< ROUNDED_RECT, in layout units
    float ringThickness = 10.0f;  ///< RING, in layout units
    float fillAmount = 1.0f;      ///< RADIAL_FILL: the part of the circle drawn, 0..1
    bool fillClockwise = true;    ///< RADIAL_FILL: from the top, clockwise or not
    bool preserveAspect = false;  ///< SPRITE: fit inside the rectangle keeping its shape
    bool raycastTarget = true;    ///< takes presses (and so can cover what lies behind)
    /// RECT, ROUNDED_RECT, CIRCLE: a band of `edgeColor` along the inside of the outline, so a
    /// shape close to its surface's colour still shows where it ends.
    float edgeWidth = 0.0f;  ///< layout units; 0: no edge
    Color edgeColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace qd
