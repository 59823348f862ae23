#include "stage/EditMode.h"

#include "platform/GameObject.h"

namespace qd {

void EditMode::OnActivate() { ring = Owner().GetComponent<CountdownRing>(); }

void EditMode::OnFrame() {
    if (CountdownRing* r = ring.Get()) r->Redraw();
}

}  // namespace qd
