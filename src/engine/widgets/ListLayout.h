#pragma once
// A layout that places every child of its object itself, by sibling order, and so can tell from
// its own arithmetic which children lie in a band of its rectangle. Drawing a long scrolled list
// asks it for the rows in view instead of looking at every row.
//
// NOTE: the answer holds for children where the layout put them; a child moved far by someone
// else may be missed. A child's own scale or small offsets are covered by a margin.

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qd {

class ListLayout : public Component {
    QD_COMPONENT(ListLayout)
public:
    /// The live children [first, end) in sibling order whose rectangles can reach the band
    /// `bottom`..`top` (y in the owner's own rectangle, lower-left origin) of an owner rectangle of
    /// `size`; false when the layout cannot tell (its arrangement is not that of the present
    /// children), and every child is to be looked at.
    virtual bool ChildrenInBand(Vec2 size, float bottom, float top, std::size_t& first, std::size_t& end) const = 0;
};

}  // namespace qd
