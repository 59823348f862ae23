#pragma once
// The shop popup: slides in and out like every popup; its list is authored in the scene. The
// first time it becomes active it shows the list from the top; later openings keep the scroll
// position the player left.

#include "engine/core/Object.h"
#include "engine/widgets/ScrollView.h"
#include "ui/PopupController.h"

namespace qd {

class ShopPopupController : public PopupController {
    QD_COMPONENT(ShopPopupController)
public:
    Ref<ScrollView> scrollRect;

    static void Reflect(TypeBuilder<ShopPopupController>& type);

protected:
    void OnStart() override;
};

}  // namespace qd
