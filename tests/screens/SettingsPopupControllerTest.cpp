// The settings popup from its template: it slides in like every popup, its five link buttons open
// their authored address (and nothing, with a log line, when none is authored), and its language
// buttons switch and save the language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ChangeLanguage.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/Button.h"
#include "engine/services/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/core/World.h"
#include "screens/SettingsPopupController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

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

struct Link {
    const char* button;
    std::string SettingsPopupController::* address;
};
const Link kLinks[] = {
    {"Links/Rate", &SettingsPopupController::rateGameUrl},
    {"Links/Cafe", &SettingsPopupController::cafeUrl},
    {"Links/Instagram", &SettingsPopupController::instagramUrl},
    {"Links/Facebook", &SettingsPopupController::facebookUrl},
    {"Links/Homepage", &SettingsPopupController::homepageUrl},
};

TEST_F(SettingsPopupTest, LinkButtonsOpenNothingWithoutAnAddressAndSayWhy) {
    popup->Show();
    Frames(26);
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.button);
        EXPECT_TRUE((popup->*link.address).empty());  // the game ships none
        LogCapture log;
        Click(link.button);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(Device::OpenedUrls().empty());
    }
}

TEST_F(SettingsPopupTest, EachLinkButtonOpensItsOwnAddress) {
    popup->Show();
    Frames(26);
    std::vector<std::string> expected;
    for (const Link& link : kLinks) {
        popup->*link.address = std::string("https://example.org/") + (link.button + 6);
    }
    for (const Link& link : kLinks) {
        Click(link.button);
        expected.push_back(popup->*link.address);
    }
    EXPECT_EQ(Device::OpenedUrls(), expected);
}

TEST_F(SettingsPopupTest, LanguageButtonsSwitchAndSaveTheLanguage) {
    popup->Show();
    Frames(26);
    Click("Language/Turkish");
    EXPECT_FALSE(language->isEnglish);
    EXPECT_EQ(Prefs::GetInt("language", -1), 1);
    Click("Language/English");
    EXPECT_TRUE(language->isEnglish);
    EXPECT_EQ(Prefs::GetInt("language", -1), 0);
}

}  // namespace
}  // namespace qd
