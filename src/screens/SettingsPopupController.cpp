#include "screens/SettingsPopupController.h"

#include "engine/services/Device.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void SettingsPopupController::OnClickRateGame() { OpenLink(rateGameUrl, "rating page"); }
void SettingsPopupController::OnClickVisitCafe() { OpenLink(cafeUrl, "fan page"); }
void SettingsPopupController::OnClickVisitInstagram() { OpenLink(instagramUrl, "Instagram page"); }
void SettingsPopupController::OnClickVisitFacebook() { OpenLink(facebookUrl, "Facebook page"); }
void SettingsPopupController::OnClickVisitHomepage() { OpenLink(homepageUrl, "home page"); }

void SettingsPopupController::OpenLink(const std::string& url, const char* what) {
    // The game ships without addresses; a scene that leaves one empty gets a note, not a browser.
    if (url.empty()) {
        LogInfo(std::string("no address configured for the ") + what + "; nothing opened");
        return;
    }
    Device::OpenUrl(url);
}

void SettingsPopupController::Reflect(TypeBuilder<SettingsPopupController>& type) {
    type.Base<PopupController>();
    type.Field("rateGameUrl", &SettingsPopupController::rateGameUrl)
        .Field("cafeUrl", &SettingsPopupController::cafeUrl)
        .Field("instagramUrl", &SettingsPopupController::instagramUrl)
        .Field("facebookUrl", &SettingsPopupController::facebookUrl)
        .Field("homepageUrl", &SettingsPopupController::homepageUrl)
        .Method("OnClickRateGame", &SettingsPopupController::OnClickRateGame)
        .Method("OnClickVisitCafe", &SettingsPopupController::OnClickVisitCafe)
        .Method("OnClickVisitInstagram", &SettingsPopupController::OnClickVisitInstagram)
        .Method("OnClickVisitFacebook", &SettingsPopupController::OnClickVisitFacebook)
        .Method("OnClickVisitHomepage", &SettingsPopupController::OnClickVisitHomepage);
}

}  // namespace qd
