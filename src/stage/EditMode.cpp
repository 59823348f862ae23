/*
 * Looks the ring up again on each activation; on an object without one, the frames do nothing.
 */
#include "stage/EditMode.h"

#include "engine/core/GameObject.h"
#include "engine/widgets/CountdownRing.h"

namespace qd {

void EditMode::OnActivate() { ring = Owner().GetComponent<CountdownRing>(); }

void EditMode::OnFrame() {
    if (CountdownRing* r = ring.Get()) r->Redraw();
}

}  // namespace qd
