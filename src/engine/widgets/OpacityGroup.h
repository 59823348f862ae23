#pragma once
// Opacity for an object and everything under it: alpha multiplies down the tree. It can also make
// the buttons under it non-interactable, or let presses through to what lies behind.

#include "engine/core/Component.h"

namespace qd {

class OpacityGroup : public Component {
    QD_COMPONENT(OpacityGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;  ///< false: no button under it reacts
    bool blocksInput = true;   ///< false: presses pass through this subtree

    /// The opacity on screen: the product of every group from the root down to `object`.
    static float EffectiveAlpha(const GameObject& object);
    /// False when some group above (or on) `object` is not interactable.
    static bool EffectiveInteractable(const GameObject& object);
};

}  // namespace qd
