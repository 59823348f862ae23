/*
 * Runs a button's click and answers, on demand, whether it can react, which image it tints and in
 * what colour. Nothing is cached, so a changed flag, group or target counts at the next query.
 */
#include "engine/widgets/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

Image* Button::TintedImage() const {
    if (Image* target = targetImage.Get()) return target;
    return Owner().GetComponent<Image>();
}

int Button::AddListener(std::function<void()> listener) {
    int listenerId = nextListener++;
    listeners.emplace_back(listenerId, std::move(listener));
    return listenerId;
}

void Button::RemoveListener(int listenerId) {
    std::erase_if(listeners, [listenerId](const auto& l) { return l.first == listenerId; });
}

void Button::RemoveAllListeners() { listeners.clear(); }

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && OpacityGroup::EffectiveInteractable(Owner());
}

void Button::Click() {
    // Copies: a binding may destroy this button or change its listeners while they run.
    Ref<Button> self = this;
    std::vector<Binding> bindings = onClick;
    // A listener removed during this click still runs in it, and one added waits for the next
    // click.
    auto calls = listeners;
    for (const Binding& b : bindings) {
        b.Invoke();
        if (!self) return;
    }
    for (auto& [listenerId, call] : calls) {
        if (call) call();
        if (!self) return;
    }
}

Color Button::CurrentTint() const {
    // Disabled is tested before pressed, so a button made non-interactable in mid-press takes
    // disabledTint.
    if (!IsInteractable()) return disabledTint;
    return pressed ? pressedTint : normalTint;
}

}  // namespace qd
