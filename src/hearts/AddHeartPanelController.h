#pragma once
// The heart top-up panel: a heart counter over a veil that counts added hearts up. It pays the
// heart offer's video (RewardKind::HEART_OFFER) through PayHearts.
//
// AddHeart writes the new amount at once (inside the caller's preference transaction when there
// is one) and the counter shows it at once, as every counter does: a game killed at any moment
// keeps every heart, and "Hearts added!" never stands over the old count. Timeline from the
// call: the counter pops once per heart added (up to three, from 0.2 s), the callback runs at
// 3 s and the panel fades out over 2 s. At the cap nothing is added and the title says the
// hearts are full. The steps run on scaled time, so they play once an advert has gone.

#include <functional>

#include "content/WordIDs.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/LocalizedLabel.h"
#include "engine/widgets/OpacityGroup.h"
#include "hearts/Heart.h"

namespace qd {

class AddHeartPanelController : public Component {
    QD_COMPONENT(AddHeartPanelController)
public:
    Ref<Heart> heart;
    /// The title: "Hearts added!", or that the hearts are full when the cap stopped them.
    Ref<LocalizedLabel> title;
    /// Found on the panel's own object at creation.
    Ref<OpacityGroup> opacityGroup;

    /// Switches the panel on, opaque at once.
    void Show();
    /// Fades out over 2 s (or at once) and switches off.
    void Hide(bool animated);
    /// Adds `heartAmount` hearts and shows them at once; `callback` (may be empty) at 3 s.
    void AddHeart(int heartAmount, Heart::AfterAddHeart callback);
    /// Shows the panel and adds `heartAmount` hearts: the payout binding of the heart offer.
    void PayHearts(int heartAmount);

    static void Reflect(TypeBuilder<AddHeartPanelController>& type);

protected:
    void OnCreate() override;

private:
    void SetTitle(WordIDs word);
    int run = 0;  // the latest AddHeart; an older one's late steps do nothing
};

}  // namespace qd
