/*
 * Exchanges coins for hearts when an offer's button is pressed. BuySomeHeart tests the authored
 * numbers, then the heart cap, then the balance, and each refusal returns before anything is
 * written. A purchase that passes locks the neighbouring buttons, writes coins and hearts in one
 * batch and then plays the payout. The video button only passes a request on and changes no amount
 * here.
 */
#include "hearts/BuyHeart.h"

#include <string>
#include <vector>

#include "ads/admanager.h"
#include "content/Announcements.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/anim/Tween.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "ui/PayoutFlight.h"

namespace qd {

void BuyHeart::Reflect(TypeBuilder<BuyHeart>& type) {
    type.Field("heartprice", &BuyHeart::heartprice)
        .Field("heartamount", &BuyHeart::heartamount)
        .Field("nocoinpanel", &BuyHeart::nocoinpanel)
        .Field("notice", &BuyHeart::notice)
        .Method("BuySomeHeart", &BuyHeart::BuySomeHeart)
        .Method("watchad", &BuyHeart::watchad)
        .Method("CloseNoCoinPanel", &BuyHeart::CloseNoCoinPanel);
}

// This only reports a badly authored offer early; the refusal itself is the same test at the top
// of BuySomeHeart.
void BuyHeart::OnCreate() {
    // A free or negative offer would hand out hearts (or coins) for nothing.
    if (heartprice <= 0) LogError("heartprice " + std::to_string(heartprice) + " is not a price; the offer is refused");
    if (heartamount <= 0)
        LogError("heartamount " + std::to_string(heartamount) + " gives nothing; the offer is refused");
}

void BuyHeart::BuySomeHeart() {
    if (heartprice <= 0 || heartamount <= 0) {
        LogError("BuySomeHeart", "the offer is not authored properly");
        return;
    }
    // The value tested against the price is also the one written back less the price, so nothing
    // between the two may change the coins.
    const std::int32_t balance = Informations::Coins();
    // Hearts past the cap would be cut off after the coins were spent on them.
    if (Informations::HeartAmount() > Informations::kMaxHearts - heartamount) {
        // With a cap of 999 and an offer of 5, a player holding 994 may buy and one holding 995
        // may not. Subtracting from the cap cannot overflow, as heartamount is positive here.
        LogInfo("BuySomeHeart: " + std::to_string(heartamount) + " more hearts would pass the most a save holds (" +
                std::to_string(Informations::kMaxHearts) + "); nothing is bought");
        if (HeartsNotice* n = notice.Get()) {
            n->Flash(HeartLimitText());
        } else {
            LogError("BuySomeHeart", "no notice to say why nothing is bought");
        }
        return;
    }
    // A balance equal to the price is enough. The cap was tested first, so a player who is both
    // full and short of coins gets the notice, not this panel.
    if (balance < heartprice) {
        if (GameObject* panel = nocoinpanel.Get()) {
            panel->SetActive(true);
        } else {
            LogError("BuySomeHeart", "no nocoinpanel to show");
        }
        return;
    }
    LockOffers();
    const int before = Informations::HeartAmount();
    // The batch has to be open before the first write and committed after the second, or coins
    // could be saved as spent without the hearts.
    PreferenceBatch batch;
    Informations::SetCoins(balance - heartprice);
    Informations::AddHearts(heartamount);
    // The full amount is right here because the cap test above ruled out a partial gain.
    AnnounceHearts(heartamount);
    if (!batch.Commit()) LogError("BuySomeHeart", "the exchange is not saved yet; it is kept and saved whole later");
    PayoutFlight::Play(PayoutKind::HEARTS, before, &Owner());
}

std::string BuyHeart::HeartLimitText() {
    std::string text = Localization::Text(static_cast<int>(WordIDs::heartslimit));
    const std::string max = std::to_string(Informations::kMaxHearts);
    // Only the first "{0}" is replaced, and a translation without one is returned as it stands.
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, max);
    return text;
}

// Walks the parent's whole subtree with an explicit stack, or this object's own when it has no
// parent. Only buttons that were interactable are recorded, so one disabled for another reason is
// not switched on afterwards.
void BuyHeart::LockOffers() {
    GameObject* list = Owner().Parent();
    std::vector<GameObject*> below{list ? list : &Owner()};
    std::vector<Ref<Button>> locked;
    while (!below.empty()) {
        GameObject* object = below.back();
        below.pop_back();
        if (Button* button = object->GetComponent<Button>(); button && button->interactable) {
            button->interactable = false;
            locked.emplace_back(button);
        }
        object->ForEachChild([&below](GameObject& child) { below.push_back(&child); });
    }
    // Unscaled time lets the buttons come back even while game time is slowed or stopped. Each
    // reference is tested again then, since a button may have gone in the meantime.
    After(
        0.0f,
        [locked = std::move(locked)] {
            for (const Ref<Button>& button : locked) {
                if (Button* b = button.Get()) b->interactable = true;
            }
        },
        TimeMode::UNSCALED);
}

void BuyHeart::watchad() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideo(RewardKind::HEART_OFFER);
    } else {
        LogError("watchad", "no advertising facade");
    }
}

void BuyHeart::CloseNoCoinPanel() {
    if (GameObject* panel = nocoinpanel.Get()) panel->SetActive(false);
}

}  // namespace qd
