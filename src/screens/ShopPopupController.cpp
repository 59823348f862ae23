#include "screens/ShopPopupController.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void ShopPopupController::OnStart() {
    if (scrollRect) scrollRect->SetNormalizedPosition(1.0f);
}

PopupController* ShopPopupController::Show() {
    // A panel left open at the last visit (closed by back or the dark panel) does not come back.
    CloseInnerPanel();
    return PopupController::Show();
}

bool ShopPopupController::CloseInnerPanel() {
    GameObject* panel = noCoinPanel.Get();
    if (!panel || !panel->ActiveSelf()) return false;
    panel->SetActive(false);
    return true;
}

void ShopPopupController::Reflect(TypeBuilder<ShopPopupController>& type) {
    type.Base<PopupController>();
    type.Field("scrollRect", &ShopPopupController::scrollRect).Field("noCoinPanel", &ShopPopupController::noCoinPanel);
}

}  // namespace qd
