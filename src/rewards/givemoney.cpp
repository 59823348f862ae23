/*
 * Pays in two steps of kCoins each: OnActivate adds the first at once, whatever becomes of the
 * interstitial, and GiveReward adds the second when it is called. WatchVideo only asks for the
 * video and pays nothing itself.
 */
#include "rewards/givemoney.h"

#include "ads/admanager.h"
#include "content/ChangeLanguage.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

void givemoney::Reflect(TypeBuilder<givemoney>& type) {
    type.Field("doublectest", &givemoney::doublectest)
        .Field("watchvideobtn", &givemoney::watchvideobtn)
        .Method("WatchVideo", &givemoney::WatchVideo)
        .Method("GiveReward", &givemoney::GiveReward);
}

void givemoney::OnActivate() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowGenericVideoAd();
    } else {
        LogError("no advertising facade for the interstitial");
    }
    // Shown again at each activation, because GiveReward hides it after paying.
    if (GameObject* button = watchvideobtn.Get()) {
        button->SetActive(true);
    } else {
        LogError("no watchvideobtn");
    }
    Informations::AddCoins(kCoins);
    if (TextLabel* label = doublectest.Get()) label->text = Localization::Text(static_cast<int>(WordIDs::won10));
}

void givemoney::WatchVideo() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideAdGeneric(0);
    } else {
        LogError("WatchVideo", "no advertising facade");
    }
}

void givemoney::GiveReward() {
    Informations::AddCoins(kCoins);
    ChangeLanguage* language = ChangeLanguage::ins.Get();
    // English is also the fallback when there is no ChangeLanguage. The 20 in the text is the
    // total of both payouts, 10 from OnActivate and 10 here, not the amount just added.
    const bool english = language == nullptr || language->isEnglish;
    if (TextLabel* label = doublectest.Get()) label->text = english ? "You won 20" : "20 kazandın";
    if (GameObject* button = watchvideobtn.Get()) button->SetActive(false);
}

}  // namespace qd
