#pragma once
// The heart top-up panel: a heart counter over a veil that counts added hearts up. It pays the
// heart offer's video (kind 3) through PayHearts.
//
// AddHeart writes the new amount at once (inside the caller's preference transaction when there
// is one) and only then animates the number: a game killed during the count keeps every heart.
// Timeline from the call: the counter shows the old amount at once, the number steps up to the
// new amount in up to three rolls, the last at 2.2 s, the callback runs at 3 s and the panel
// fades out over 2 s. The steps run on scaled time, so a count started under an advert plays
// once the advert has gone.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/OpacityGroup.h"
#include "hearts/Heart.h"

namespace qd {

class AddHeartPanelController : public Component {
    QD_COMPONENT(AddHeartPanelController)
public:
    Ref<Heart> heart;
    /// Found on the panel's own object at creation.
    Ref<OpacityGroup> opacityGroup;

    /// Switches the panel on, opaque at once.
    void Show();
    /// Fades out over 2 s (or at once) and switches off.
    void Hide(bool animated);
    /// Adds `heartAmount` hearts and counts them up; `callback` (may be empty) at 3 s.
    void AddHeart(int heartAmount, Heart::AfterAddHeart callback);
    /// Shows the panel and adds `heartAmount` hearts: the payout binding of the heart offer.
    void PayHearts(int heartAmount);

    static void Reflect(TypeBuilder<AddHeartPanelController>& type);

protected:
    void OnCreate() override;

private:
    int run = 0;  // the latest AddHeart; an older one's late steps do nothing
};

}  // namespace qd
