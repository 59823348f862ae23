#pragma once
// A vertical scroll view: clips its children to its own rectangle and moves `content` up and down
// by drags and the mouse wheel. normalizedPosition 1 shows the top of the content, 0 the bottom.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class LayoutRect;

class ScrollView : public Component {
    QD_COMPONENT(ScrollView)
public:
    Ref<LayoutRect> content;
    float wheelStep = 120.0f;  ///< layout units per wheel notch

    /// 1 top .. 0 bottom; 1 when the content fits.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float value);
    /// Moves the content by `dy` layout units (positive: content moves up), within its range.
    void ScrollBy(float dy);
    /// Puts the content `offset` layout units below the top (0 shows the top), within its range.
    void ScrollTo(float offset);

protected:
    /// A taller canvas can make a taller view, with less room to travel: the content comes back
    /// within it, or blank space would show past its end.
    void OnCanvasResize() override;
};

}  // namespace qd
