#pragma once
// The coin reward panel (shown as the daily bonus): each showing asks for an interstitial, pays 10
// coins and offers a video that doubles them (RewardKind::COINS); the payout, run by the facade once the video
// has been watched, adds 10 more, says so and takes the video button away for this showing.

#include "content/WordIDs.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class givemoney : public Component {
    QD_COMPONENT(givemoney)
public:
    static constexpr int kCoins = 10;

    Ref<TextLabel> doublectest;
    Ref<GameObject> watchvideobtn;
    /// The coin badge: the coins this showing has paid (10, then 20 after the doubling).
    Ref<TextLabel> amountText;

    /// Asks the facade for a rewarded video of kind COINS.
    void WatchVideo();
    /// The payout: 10 coins more, "You won 20 coins!" and 20 on the badge.
    void GiveReward();

    static void Reflect(TypeBuilder<givemoney>& type);

protected:
    void OnActivate() override;

private:
    void ShowPaid(int coins, WordIDs message);
    /// The coins just paid fly from the badge to the coin counter (display only).
    void FlyFromBadge(int before);
};

}  // namespace qd
