/*
 * Scrolls the shop's list to its top, normalized position 1, in the start step, and does nothing
 * when no list is set.
 */
#include "screens/ShopPopupController.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void ShopPopupController::OnStart() {
    if (scrollRect) scrollRect->SetNormalizedPosition(1.0f);
}

void ShopPopupController::Reflect(TypeBuilder<ShopPopupController>& type) {
    type.Base<PopupController>();
    type.Field("scrollRect", &ShopPopupController::scrollRect);
}

}  // namespace qd
