#pragma once
// The coin reward panel (shown as the daily bonus): each showing asks for an interstitial, pays 10
// coins and offers a video that doubles them (kind 0); the payout, run by the facade once the video
// has been watched, adds 10 more, says so and takes the video button away for this showing.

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

    /// Asks the facade for a rewarded video of kind 0.
    void WatchVideo();
    /// The payout: 10 coins more and the message "You won 20".
    void GiveReward();

    static void Reflect(TypeBuilder<givemoney>& type);

protected:
    void OnActivate() override;
};

}  // namespace qd
