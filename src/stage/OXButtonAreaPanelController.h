#pragma once
// The true/false area: two buttons, O (answer 1) and X (answer 2) as the template arranges them.

#include "stage/ButtonAreaPanelController.h"

namespace qd {

class OXButtonAreaPanelController : public ButtonAreaPanelController {
    QD_COMPONENT(OXButtonAreaPanelController)
public:
    static void Reflect(TypeBuilder<OXButtonAreaPanelController>& type);
};

}  // namespace qd
