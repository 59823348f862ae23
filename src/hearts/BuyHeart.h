#pragma once
// One heart offer of the shop: `heartamount` hearts for `heartprice` coins, or the not-enough-coins
// panel when the balance is short; beside it a button that asks for a rewarded video worth one
// heart (RewardKind::HEART_OFFER, paid by the heart top-up panel when the video has been watched).
//
// It keeps nothing of its own: the balance and the hearts are read and written in the store at
// the press, the two writes of an exchange in one transaction. A purchase makes the shop's offers
// inert for the rest of its frame; an offer that would pass the heart cap is refused, and the
// notice says why.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "hearts/HeartsNotice.h"

namespace qd {

class BuyHeart : public Component {
    QD_COMPONENT(BuyHeart)
public:
    int heartprice = 0;
    int heartamount = 0;
    Ref<GameObject> nocoinpanel;
    /// Says why an offer that would pass the heart cap is refused.
    Ref<HeartsNotice> notice;

    /// Buys `heartamount` hearts for `heartprice` coins, or shows `nocoinpanel`.
    void BuySomeHeart();
    /// Asks the facade for a rewarded video of kind HEART_OFFER.
    void watchad();
    /// Switches `nocoinpanel` off again (its close button).
    void CloseNoCoinPanel();

    /// "You can hold at most 999 hearts", in the current language.
    static std::string HeartLimitText();

    static void Reflect(TypeBuilder<BuyHeart>& type);

protected:
    void OnCreate() override;

private:
    /// Makes the buttons of every offer beside this one inert until the next frame, so presses
    /// that arrived with a purchase (a double tap) buy nothing more.
    void LockOffers();
};

}  // namespace qd
