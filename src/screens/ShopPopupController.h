#pragma once
// The shop popup: slides in and out like every popup; its list is authored in the scene. The
// first time it becomes active it shows the list from the top; later openings keep the scroll
// position the player left.
//
// Its not-enough-coins panel lies inside it: back closes that panel before the shop, and every
// opening of the shop starts without it.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/ScrollView.h"
#include "ui/PopupController.h"

namespace qd {

class ShopPopupController : public PopupController {
    QD_COMPONENT(ShopPopupController)
public:
    Ref<ScrollView> scrollRect;
    /// The not-enough-coins panel inside the shop.
    Ref<GameObject> noCoinPanel;

    PopupController* Show() override;
    /// Closes the panel open inside the shop; false when none is open.
    bool CloseInnerPanel();

    static void Reflect(TypeBuilder<ShopPopupController>& type);

protected:
    void OnStart() override;
};

}  // namespace qd
