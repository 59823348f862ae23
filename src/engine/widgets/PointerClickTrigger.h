#pragma once
// Runs its bindings when the object (any raycast-target image on or under it) is clicked.
// Unlike a Button it has no interactable flag of its own and no tint.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Binding.h"

namespace qd {

class PointerClickTrigger : public Component {
    QD_COMPONENT(PointerClickTrigger)
public:
    std::vector<Binding> onClick;
    std::function<void()> listener;
    void Click();
};

}  // namespace qd
