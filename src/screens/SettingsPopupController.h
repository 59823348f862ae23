#pragma once
// The settings popup: slides in and out like every popup and holds five buttons that open the
// game's external pages. The addresses are authored per scene and empty by default; an empty
// address opens nothing and says so in the log. (The language buttons in this popup bind to the
// language switch on "/Canvas Manager" directly.)

#include <string>

#include "ui/PopupController.h"

namespace qd {

class SettingsPopupController : public PopupController {
    QD_COMPONENT(SettingsPopupController)
public:
    /// The game's store page, for rating.
    std::string rateGameUrl;
    /// The game's fan page.
    std::string cafeUrl;
    std::string instagramUrl;
    std::string facebookUrl;
    std::string homepageUrl;

    void OnClickRateGame();
    void OnClickVisitCafe();
    void OnClickVisitInstagram();
    void OnClickVisitFacebook();
    void OnClickVisitHomepage();

    static void Reflect(TypeBuilder<SettingsPopupController>& type);

private:
    void OpenLink(const std::string& url, const char* what);
};

}  // namespace qd
