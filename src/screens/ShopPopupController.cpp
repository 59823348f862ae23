#include "screens/ShopPopupController.h"

namespace qd {

void ShopPopupController::OnStart() {
    if (scrollRect) scrollRect->SetNormalizedPosition(1.0f);
}

}  // namespace qd
