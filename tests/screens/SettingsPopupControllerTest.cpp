// The settings popup from its template: it slides in like every popup, its five link buttons open
// their authored address (and are hidden when none is authored), and its language buttons switch
// and save the language and mark the one in use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ChangeLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "screens/SettingsPopupController.h"
#include "support/WorldTest.h"
#include "ui/Palette.h"

namespace qd {
namespace {

// Instantiates the settings popup under a canvas, next to a ChangeLanguage component on an object
// of its own, and works it through its real buttons. Click finds a button by its path below the
// popup and presses it only if it is interactable, so a link test also proves that the button can
// be used. The results are read from the services the popup acts on: the opened addresses in
// Device, the stored language in Prefs and the captured log. Tests that press buttons first call
// Show and let 26 frames pass.
class SettingsPopupTest : public WorldTest {
protected:
    void SetUp() override {
        language = world.CreateObject("Canvas Manager")->AddComponent<ChangeLanguage>();
        GameObject* menu = world.CreateObject("Main Canvas");
        menu->AddComponent<LayoutRect>()->Stretch();
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, "templates/SettingsPopup", menu, error);
        ASSERT_NE(object, nullptr) << error;
        popup = object->GetComponent<SettingsPopupController>();
        Frames(1);
    }
    // The ASSERT macros leave only this helper, not the calling test. The test goes on after a
    // failed click, and the path in the message tells which button it was.
    void Click(const char* path) {
        GameObject* object = popup->Owner().Find(path);
        ASSERT_NE(object, nullptr) << path;
        Button* button = object->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->IsInteractable()) << path;
        button->Click();
    }

    ChangeLanguage* language = nullptr;
    SettingsPopupController* popup = nullptr;
};

TEST_F(SettingsPopupTest, ShowSlidesInLikeEveryPopup) {
    EXPECT_FALSE(popup->Owner().ActiveSelf());
    EXPECT_EQ(popup->Show(), popup);
    EXPECT_TRUE(popup->Owner().ActiveSelf());
    Frames(26);
    const LayoutRect& rect = *popup->Owner().GetComponent<LayoutRect>();
    EXPECT_NEAR(rect.anchorMin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.anchorMax.y, 0.95f, 1e-4f);
    EXPECT_FLOAT_EQ(popup->Owner().GetComponent<OpacityGroup>()->alpha, 1.0f);
}

// One row ties a button's path to the field that holds its address and to the handler it should
// call. Member pointers let one loop cover all the links.
struct Link {
    const char* button;
    std::string SettingsPopupController::*address;
    void (SettingsPopupController::*press)();
};
const Link kLinks[] = {
    {"Links/Rate", &SettingsPopupController::rateGameUrl, &SettingsPopupController::OnClickRateGame},
    {"Links/Cafe", &SettingsPopupController::cafeUrl, &SettingsPopupController::OnClickVisitCafe},
    {"Links/Instagram", &SettingsPopupController::instagramUrl, &SettingsPopupController::OnClickVisitInstagram},
    {"Links/Facebook", &SettingsPopupController::facebookUrl, &SettingsPopupController::OnClickVisitFacebook},
    {"Links/Homepage", &SettingsPopupController::homepageUrl, &SettingsPopupController::OnClickVisitHomepage},
};

TEST_F(SettingsPopupTest, LinkButtonsWithoutAnAddressAreHiddenAndABindingOpensNothing) {
    popup->Show();
    Frames(26);
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.button);
        // The fields are untouched since the template was loaded, so this checks the authored
        // values.
        EXPECT_TRUE((popup->*link.address).empty());  // the game ships none
        EXPECT_FALSE(popup->Owner().Find(link.button)->ActiveSelf()) << "hidden, not a dead button";
        // Made anew for each link, so the count of one line belongs to this press alone.
        LogCapture log;
        (popup->*link.press)();
        EXPECT_EQ(log.Lines().size(), 1u);
        // Nothing clears the list between rows, so an address opened by an earlier link would show
        // here as well.
        EXPECT_TRUE(Device::OpenedUrls().empty());
    }
}

TEST_F(SettingsPopupTest, EachLinkButtonWithAnAddressIsShownAndOpensIt) {
    std::vector<std::string> expected;
    for (const Link& link : kLinks) {
        // Adding 6 skips the "Links/" prefix, so "Links/Rate" yields an address ending in "Rate"
        // and each link gets a different one. The fields are filled after the popup was created
        // but before Show, so a button's visibility must not be fixed at creation.
        popup->*link.address = std::string("https://example.org/") + (link.button + 6);
    }
    popup->Show();
    Frames(26);
    for (const Link& link : kLinks) {
        Click(link.button);
        expected.push_back(popup->*link.address);
    }
    // Comparing whole lists also catches an address opened twice, in the wrong order or by the
    // wrong button.
    EXPECT_EQ(Device::OpenedUrls(), expected);
}

TEST_F(SettingsPopupTest, LanguageButtonsSwitchAndSaveTheLanguage) {
    popup->Show();
    Frames(26);
    auto marked = [&](const char* button) {
        return popup->Owner().Find(button)->GetComponent<Image>()->color == Palette::DEEP_BLUE;
    };
    EXPECT_TRUE(marked("Language/English"));
    EXPECT_FALSE(marked("Language/Turkish"));
    Click("Language/Turkish");
    EXPECT_FALSE(language->isEnglish);
    // Turkish is stored as 1 and English as 0. The fallback of -1 matches neither, so a key that
    // was never written fails the check.
    EXPECT_EQ(Prefs::GetInt("language", -1), 1);
    // The marks are read one frame after the click, while the language and its stored value must
    // be right at once.
    Frames(1);
    EXPECT_TRUE(marked("Language/Turkish")) << "the language in use is marked";
    EXPECT_FALSE(marked("Language/English"));
    Click("Language/English");
    EXPECT_TRUE(language->isEnglish);
    EXPECT_EQ(Prefs::GetInt("language", -1), 0);
}

}  // namespace
}  // namespace qd
