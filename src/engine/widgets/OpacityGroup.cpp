/*
 * Each query walks from the object itself up through its parents. Alphas multiply, so 0.5 under
 * 0.5 gives 0.25, while a single non-interactable group settles the other answer.
 */
#include "engine/widgets/OpacityGroup.h"

#include "engine/core/GameObject.h"

namespace qd {

float OpacityGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (const auto* group = o->GetComponent<OpacityGroup>()) alpha *= group->alpha;
    }
    return alpha;
}

bool OpacityGroup::EffectiveInteractable(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (const auto* group = o->GetComponent<OpacityGroup>(); group && !group->interactable) return false;
    }
    return true;
}

}  // namespace qd
