/*
 * Pays kCoins when the panel becomes active and the same amount again in GiveReward. Both payouts
 * follow one pattern: note the balance, add the coins, announce them, then update the texts and
 * start the flight.
 */
#include "rewards/givemoney.h"

#include <string>

#include "ads/admanager.h"
#include "content/Announcements.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "ui/PayoutFlight.h"

namespace qd {

void givemoney::Reflect(TypeBuilder<givemoney>& type) {
    type.Field("doublectest", &givemoney::doublectest)
        .Field("watchvideobtn", &givemoney::watchvideobtn)
        .Field("amountText", &givemoney::amountText)
        .Method("WatchVideo", &givemoney::WatchVideo)
        .Method("GiveReward", &givemoney::GiveReward);
}

void givemoney::OnActivate() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowGenericVideoAd();
    } else {
        LogError("no advertising facade for the interstitial");
    }
    // An earlier showing may have ended with GiveReward hiding the button, so each showing turns
    // it on again.
    if (GameObject* button = watchvideobtn.Get()) {
        button->SetActive(true);
    } else {
        LogError("no watchvideobtn");
    }
    // Read before the coins are added, because the flight needs the balance to count from: with 50
    // saved, it is given 50 while the store already holds 60.
    const int before = Informations::Coins();
    Informations::AddCoins(kCoins);
    AnnounceCoins(kCoins);
    ShowPaid(kCoins, WordIDs::won10);
    FlyFromBadge(before);
}

void givemoney::ShowPaid(int coins, WordIDs message) {
    if (TextLabel* label = doublectest.Get()) label->text = Localization::Text(static_cast<int>(message));
    if (TextLabel* badge = amountText.Get()) badge->text = std::to_string(coins);
}

// Without a badge the flight starts from the panel itself.
void givemoney::FlyFromBadge(int before) {
    TextLabel* badge = amountText.Get();
    PayoutFlight::Play(PayoutKind::COINS, before, badge ? &badge->Owner() : &Owner());
}

// Only asks for the video; no coins are added here.
void givemoney::WatchVideo() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideo(RewardKind::COINS);
    } else {
        LogError("WatchVideo", "no advertising facade");
    }
}

void givemoney::GiveReward() {
    const int before = Informations::Coins();
    Informations::AddCoins(kCoins);
    AnnounceCoins(kCoins);
    FlyFromBadge(before);
    // The showing's coins and the doubling's, in the message and on the badge alike.
    ShowPaid(2 * kCoins, WordIDs::won20);
    if (GameObject* button = watchvideobtn.Get()) button->SetActive(false);
}

}  // namespace qd
