/*
 * Shows the settings popup with only the link buttons that have an address, and opens those
 * addresses when pressed. Show settles the buttons and the language mark before the base class
 * starts the popup; after that OnFrame keeps the mark current. The click handlers all go through
 * OpenLink, which checks the address once more.
 */
#include "screens/SettingsPopupController.h"

#include <utility>

#include "content/ChangeLanguage.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "ui/ChoiceLook.h"

namespace qd {

PopupController* SettingsPopupController::Show() {
    // Pairs each button with its address by pointer, so nothing is copied. A new link needs a row
    // here as well as its fields, its handler and their entries in Reflect.
    const std::pair<const Ref<GameObject>*, const std::string*> links[] = {{&rateButton, &rateGameUrl},
                                                                           {&cafeButton, &cafeUrl},
                                                                           {&instagramButton, &instagramUrl},
                                                                           {&facebookButton, &facebookUrl},
                                                                           {&homepageButton, &homepageUrl}};
    for (const auto& [button, url] : links) {
        // Sets the state both ways, so a button hidden at an earlier opening returns once its
        // address is filled in. An unassigned button is skipped.
        if (GameObject* object = button->Get()) object->SetActive(!url->empty());
    }
    MarkLanguage();
    return PopupController::Show();
}

// Polls the language each frame, so a switch needs no notification to this popup.
void SettingsPopupController::OnFrame() { MarkLanguage(); }

void SettingsPopupController::MarkLanguage() {
    // Without a language switch instance, English counts as the language in use.
    const bool english = !ChangeLanguage::ins || ChangeLanguage::ins->isEnglish;
    // The two calls get opposite flags, so one button at most is marked. A missing image is
    // skipped without affecting the other.
    if (Image* image = englishButtonImage.Get()) ShowChoice(image->Owner(), english);
    if (Image* image = turkishButtonImage.Get()) ShowChoice(image->Owner(), !english);
}

void SettingsPopupController::OnClickRateGame() { OpenLink(rateGameUrl, "rating page"); }
void SettingsPopupController::OnClickVisitCafe() { OpenLink(cafeUrl, "fan page"); }
void SettingsPopupController::OnClickVisitInstagram() { OpenLink(instagramUrl, "Instagram page"); }
void SettingsPopupController::OnClickVisitFacebook() { OpenLink(facebookUrl, "Facebook page"); }
void SettingsPopupController::OnClickVisitHomepage() { OpenLink(homepageUrl, "home page"); }

// `what` appears only in the log: an empty homepageUrl gives "no address configured for the home
// page; nothing opened".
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
        .Field("rateButton", &SettingsPopupController::rateButton)
        .Field("cafeButton", &SettingsPopupController::cafeButton)
        .Field("instagramButton", &SettingsPopupController::instagramButton)
        .Field("facebookButton", &SettingsPopupController::facebookButton)
        .Field("homepageButton", &SettingsPopupController::homepageButton)
        .Field("englishButtonImage", &SettingsPopupController::englishButtonImage)
        .Field("turkishButtonImage", &SettingsPopupController::turkishButtonImage)
        .Method("OnClickRateGame", &SettingsPopupController::OnClickRateGame)
        .Method("OnClickVisitCafe", &SettingsPopupController::OnClickVisitCafe)
        .Method("OnClickVisitInstagram", &SettingsPopupController::OnClickVisitInstagram)
        .Method("OnClickVisitFacebook", &SettingsPopupController::OnClickVisitFacebook)
        .Method("OnClickVisitHomepage", &SettingsPopupController::OnClickVisitHomepage);
}

}  // namespace qd
