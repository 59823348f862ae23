#pragma once
// An interface element that is shown by fading in and hidden by fading out, with a completion
// callback. The main menu's dimming panels, wait panel, subtitle, level label and buttons are
// elements.
//
// A new element is hidden: switched off and transparent. It counts as shown from Show until a
// Hide has finished, so during a hide fade it is still "active": a Show then is ignored and the
// element ends hidden. A Show of an active element and a Hide of an inactive one do nothing and
// drop their callbacks; callers that wait for the callback show only hidden elements and hide
// only shown ones.
//
// NOTE: a Hide during a running show fade does not stop that fade: the later fade wins every
// frame, and both callbacks still run when their fades end.

#include <functional>

#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

class Element : public Component {
    QD_COMPONENT(Element)
public:
    using DidFinishedAction = std::function<void()>;

    /// Found on the element's own object at creation.
    Ref<OpacityGroup> opacityGroup;
    Ref<LayoutRect> layoutRect;

    /// Switches the element on and fades it in over `duration` (at once when 0), then calls back.
    virtual void Show(float duration, Ease ease, DidFinishedAction callback = nullptr);
    /// Fades the element out over `duration` with the default ease (at once when 0), switches it
    /// off, then calls back.
    virtual void Hide(float duration, DidFinishedAction callback = nullptr);

protected:
    void OnCreate() override;
};

}  // namespace qd
