#include "hearts/BuyHeart.h"

#include <string>

#include "ads/admanager.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/PreferenceBatch.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

void BuyHeart::Reflect(TypeBuilder<BuyHeart>& type) {
    type.Field("heartprice", &BuyHeart::heartprice)
        .Field("heartamount", &BuyHeart::heartamount)
        .Field("nocoinpanel", &BuyHeart::nocoinpanel)
        .Method("BuySomeHeart", &BuyHeart::BuySomeHeart)
        .Method("watchad", &BuyHeart::watchad)
        .Method("CloseNoCoinPanel", &BuyHeart::CloseNoCoinPanel);
}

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
    const std::int32_t balance = Prefs::GetInt(PrefKeys::QUIZ_CASH);
    if (balance < heartprice) {
        if (GameObject* panel = nocoinpanel.Get()) {
            panel->SetActive(true);
        } else {
            LogError("BuySomeHeart", "no nocoinpanel to show");
        }
        return;
    }
    PreferenceBatch batch;
    Prefs::SetInt(PrefKeys::QUIZ_CASH, balance - heartprice);
    Informations::SetHeartAmount(Informations::HeartAmount() + heartamount);
    if (!batch.Commit()) LogError("BuySomeHeart", "the exchange could not be saved; nothing changed");
}

void BuyHeart::watchad() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideAdGeneric(3);
    } else {
        LogError("watchad", "no advertising facade");
    }
}

void BuyHeart::CloseNoCoinPanel() {
    if (GameObject* panel = nocoinpanel.Get()) panel->SetActive(false);
}

}  // namespace qd
