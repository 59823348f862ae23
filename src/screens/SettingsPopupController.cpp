#include "screens/SettingsPopupController.h"

#include "engine/services/Device.h"
#include "engine/core/Log.h"

namespace qd {

PopupController* SettingsPopupController::Show() { return PopupController::Show(); }

void SettingsPopupController::OnClickRateGame() { OpenLink(rateGameUrl, "rating page"); }
void SettingsPopupController::OnClickVisitCafe() { OpenLink(cafeUrl, "fan page"); }
void SettingsPopupController::OnClickVisitInstagram() { OpenLink(instagramUrl, "Instagram page"); }
void SettingsPopupController::OnClickVisitFacebook() { OpenLink(facebookUrl, "Facebook page"); }
void SettingsPopupController::OnClickVisitHomepage() { OpenLink(homepageUrl, "home page"); }

void SettingsPopupController::OpenLink(const std::string& url, const char* what) {
    // The game ships without addresses; a scene that leaves one empty gets a note, not a browser.
    if (url.empty()) {
        Log::Info(std::string("SettingsPopupController: no address configured for the ") + what + "; nothing opened");
        return;
    }
    Device::OpenUrl(url);
}

}  // namespace qd
