/*
 * Runs copies of the bindings, then of the listener, and stops once a binding has destroyed the
 * trigger.
 */
#include "engine/widgets/PointerClickTrigger.h"

namespace qd {

void PointerClickTrigger::Click() {
    Ref<PointerClickTrigger> self = this;
    std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) {
        b.Invoke();
        if (!self) return;
    }
    if (auto call = listener) call();
}

}  // namespace qd
