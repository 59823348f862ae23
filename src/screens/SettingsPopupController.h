#pragma once
// The settings popup: slides in and out like every popup and holds five buttons that open the
// game's external pages. The addresses are authored per scene and empty by default; a button whose
// address is empty is hidden when the popup opens (a press on it through a binding opens nothing
// and says so in the log). The language buttons bind to the language switch on "/Canvas Manager"
// directly; the one of the language in use is drawn dark.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Image.h"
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
    /// The link buttons, each shown only when its address is set.
    Ref<GameObject> rateButton;
    Ref<GameObject> cafeButton;
    Ref<GameObject> instagramButton;
    Ref<GameObject> facebookButton;
    Ref<GameObject> homepageButton;
    /// The language buttons' images: the language in use is marked on them.
    Ref<Image> englishButtonImage;
    Ref<Image> turkishButtonImage;

    /// Hides the link buttons without an address and marks the language, then slides up.
    PopupController* Show() override;

    void OnClickRateGame();
    void OnClickVisitCafe();
    void OnClickVisitInstagram();
    void OnClickVisitFacebook();
    void OnClickVisitHomepage();

    static void Reflect(TypeBuilder<SettingsPopupController>& type);

protected:
    /// The language may change while the popup is open.
    void OnFrame() override;

private:
    void OpenLink(const std::string& url, const char* what);
    void MarkLanguage();
};

}  // namespace qd
