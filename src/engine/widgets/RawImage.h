#pragma once
// An image whose pixels come from the program rather than from an asset: a picture loaded or
// made at run time. Until it has one (or after it is cleared) it draws like an Image, so the
// authored sprite or shape, in its colour, serves as its placeholder; the picture itself is drawn
// in its own colours, only the colour's alpha (and the opacity above) fading it.
//
// `circular` draws the picture inside the ellipse of its rectangle, scaled to cover it and
// centred (the overhang is cut off), as round portraits are shown.

#include <memory>

#include "engine/core/Pixels.h"
#include "engine/widgets/Image.h"

namespace qd {

class RawImage : public Image {
    QD_COMPONENT(RawImage)
public:
    bool circular = false;

    /// Shows `pixels` (shared: the renderer keeps its texture while this holds them). Null clears.
    void SetPicture(std::shared_ptr<const Pixels> pixels) { picture = std::move(pixels); }
    const std::shared_ptr<const Pixels>& Picture() const { return picture; }
    bool HasPicture() const { return picture && picture->width > 0 && picture->height > 0; }

private:
    std::shared_ptr<const Pixels> picture;
};

}  // namespace qd
