#pragma once
// Draws everything under its object once into a picture, at the size it shows on screen and
// upright, and from then on draws that picture with the object's placement: an object that only
// turns, moves or fades costs one textured shape a frame instead of all its parts. The picture is
// made again when anything under it changes how it looks (a colour, a text, a child's place) or
// when its size on screen changes by more than a small step; it is resampled smoothly, so a
// turned picture shows smooth edges.
//
// An unturned picture lies on the output's pixel grid, so it reads back the very texels it
// holds. The object's own image and label draw as usual, under the picture. Drawing on a GPU draws the
// parts directly (there they cost little); our rasterizer keeps the picture.

#include "engine/core/Component.h"

namespace qd {

class CachedLayer : public Component {
    QD_COMPONENT(CachedLayer)
public:
    /// Everything under it lies within the ellipse inscribed in its rectangle: the picture is
    /// drawn as that ellipse, so a turned disc redraws only the square it covers, not the larger
    /// square its turned corners would sweep.
    bool round = false;
    /// Only while the opacity above it is below 1: the parts fade as one picture (no overlap
    /// shows through), and at full opacity they draw as themselves.
    bool whileFading = false;
};

}  // namespace qd
