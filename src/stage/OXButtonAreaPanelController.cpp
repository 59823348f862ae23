/*
 * Registers the two-button answer area, which adds no fields or methods to its base.
 */
#include "stage/OXButtonAreaPanelController.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void OXButtonAreaPanelController::Reflect(TypeBuilder<OXButtonAreaPanelController>& type) {
    type.Base<ButtonAreaPanelController>();
}

}  // namespace qd
