// The sound, music, vibration and graphics switches in the main scene: what each pair stores and
// shows (also what a popup shows after a restart), the music object through a restart, one music
// track at a time, click sounds muted by the sound switch, every button clicking, and the graphics
// switch stopping the decorative effects only.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/Constants.h"
#include "engine/core/Log.h"
#include "engine/loader/SceneLoader.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/TextLabel.h"
#include "profile/MainSceneFixture.h"
#include "settings/ButtonClickSound.h"
#include "settings/settingspanel.h"
#include "ui/CircleEffect.h"
#include "ui/Palette.h"

namespace qd {
namespace {

// Runs the main scene and checks that each switch of the settings popup agrees in three places:
// the stored preference, the look of its On and Off buttons, and the effect on music, click
// sounds, vibration or pulse rings. Most tests call Start, open the popup from the menu and press
// buttons by path; some write a preference directly to show that the stored value alone decides.
// Chosen reads a pair back from the screen, and LoopingVoices counts the music that sounds. The
// last tests look at the click sound component itself, across the scene, across the templates and
// in small worlds of their own.
constexpr const char* kPopup = "/Main Canvas/Settings Popup";
constexpr const char* kMusic = "/Canvas Manager/Music";

// Builds the full path of one button: Pair("Music", "Off") gives "/Main Canvas/Settings
// Popup/Sound Settings/Music/Off".
std::string Pair(const char* row, const char* which) {
    std::string path = kPopup;
    path.append("/Sound Settings/").append(row).append("/").append(which);
    return path;
}

class SettingsTest : public scenetest::MainSceneTest {
protected:
    settingspanel& Panel() { return Get<settingspanel>(kPopup); }
    /// Which button of the pair shows as chosen; fails unless exactly one does, with the grad set.
    std::string Chosen(const char* row) {
        Button& on = Get<Button>(Pair(row, "On"));
        Button& off = Get<Button>(Pair(row, "Off"));
        EXPECT_NE(on.interactable, off.interactable) << row;
        // The chosen option is the one that can't be pressed, so an interactable On button means
        // that Off is in force.
        Button& chosen = on.interactable ? off : on;
        const TextLabel& label = *chosen.Owner().Find("Label")->GetComponent<TextLabel>();
        EXPECT_TRUE(label.gradient);
        EXPECT_EQ(label.topLeft, Panel().colortopgrad) << row;
        EXPECT_EQ(label.bottomRight, Panel().colorbot2grad) << row;
        // Picks the opposite button to the one above, so a pair with both labels in the chosen
        // colours fails.
        const TextLabel& other = *(on.interactable ? on : off).Owner().Find("Label")->GetComponent<TextLabel>();
        EXPECT_EQ(other.topLeft, Panel().colortopwhite) << row;
        ExpectLook(chosen.Owner(), true);
        ExpectLook((on.interactable ? on : off).Owner(), false);
        return on.interactable ? "Off" : "On";
    }
    /// The one chosen look of every pair: a fill and a tick.
    static void ExpectLook(GameObject& option, bool chosen) {
        EXPECT_EQ(option.GetComponent<Image>()->color, chosen ? Palette::DEEP_BLUE : Palette::WHITE) << option.Path();
        EXPECT_EQ(option.Find("Tick")->ActiveSelf(), chosen) << option.Path();
    }
    /// Players sounding a looping clip now, anywhere in the scene.
    int LoopingVoices() {
        int n = 0;
        // Held in a std::function so that the lambda can call itself by name; a lambda stored with
        // auto could not.
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            for (const auto& c : o.Components()) {
                // Goes through the components one by one, so an object that carries several
                // players adds one for each that is sounding.
                if (auto* p = dynamic_cast<AudioPlayer*>(c.get()); p && p->loop && p->IsPlaying()) ++n;
            }
            o.ForEachChild(walk);
        };
        for (GameObject* root : world->Roots()) walk(*root);
        return n;
    }
};

TEST_F(SettingsTest, EachPairStoresItsChoiceAndShowsIt) {
    Start();
    OpenFromMenu("Settings");
    struct Case {
        const char* row;
        const char* key;
    };
    for (const Case c : {Case{"Music", PrefKeys::PLAYBG}, Case{"Sound", PrefKeys::PLAY_SOUND},
                         Case{"Vibration", PrefKeys::VIBRATION}, Case{"Graphics", PrefKeys::GRAPHICS}}) {
        // Off comes first because a fresh install shows On, and the chosen button of a pair is not
        // interactable. Pressing On afterwards covers the way back.
        Press(Pair(c.row, "Off"));
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 0) << c.row;
        EXPECT_EQ(Chosen(c.row), "Off");
        Press(Pair(c.row, "On"));
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 1) << c.row;
        EXPECT_EQ(Chosen(c.row), "On");
    }
}

TEST_F(SettingsTest, TheLanguageInUseTakesTheSameChosenLook) {
    Start();
    OpenFromMenu("Settings");
    // With Turkish first and English second, each of the two buttons is seen both chosen and not
    // chosen.
    for (const char* chosen : {"Turkish", "English"}) {
        Press(std::string(kPopup) + "/Language/" + chosen);
        Frames(1);
        ExpectLook(At(std::string(kPopup) + "/Language/English"), std::string(chosen) == "English");
        ExpectLook(At(std::string(kPopup) + "/Language/Turkish"), std::string(chosen) == "Turkish");
    }
}

TEST_F(SettingsTest, ThePopupShowsTheStoredChoicesWhenItOpens) {
    // Written before Start, so the popup has only the stored values to go by and no press could
    // have set the look.
    Prefs::SetInt(PrefKeys::PLAYBG, 0);
    Prefs::SetInt(PrefKeys::PLAY_SOUND, 0);
    Prefs::SetInt(PrefKeys::VIBRATION, 0);
    Prefs::SetInt(PrefKeys::GRAPHICS, 0);
    Start();
    OpenFromMenu("Settings");
    for (const char* row : {"Music", "Sound", "Vibration", "Graphics"}) EXPECT_EQ(Chosen(row), "Off") << row;
}

TEST_F(SettingsTest, AFreshInstallStoresMusicOnAndTheDefaultsOfThePanel) {
    Start();
    // Read before the popup is opened, so the music default has to be stored by the start of the
    // scene and not by the panel.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PLAYBG, -1), 1);
    EXPECT_TRUE(At(kMusic).ActiveSelf());
    OpenFromMenu("Settings");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::VIBRATION, -1), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PLAY_SOUND, -1), 1);
    for (const char* row : {"Music", "Sound", "Vibration", "Graphics"}) EXPECT_EQ(Chosen(row), "On") << row;
}

TEST_F(SettingsTest, MusicOffSurvivesARestartAndOnlyOneTrackEverPlays) {
    // The choice has to outlive the world that Restart replaces, so the test moves to preferences
    // kept in a file before anything is stored.
    UseFilePrefs();
    Start();
    EXPECT_EQ(LoopingVoices(), 1);
    OpenFromMenu("Settings");
    Press(Pair("Music", "Off"));
    EXPECT_FALSE(At(kMusic).ActiveSelf());
    EXPECT_EQ(LoopingVoices(), 0);

    Restart();
    EXPECT_FALSE(At(kMusic).ActiveSelf());
    EXPECT_EQ(LoopingVoices(), 0);
    OpenFromMenu("Settings");
    EXPECT_EQ(Chosen("Music"), "Off");
    Press(Pair("Music", "On"));
    Frames(1);
    EXPECT_EQ(LoopingVoices(), 1);
    // A second round of Off and On would expose a track that is started on top of one still
    // playing: the count would be 2 instead of 1.
    Press(Pair("Music", "Off"));
    Press(Pair("Music", "On"));
    Frames(1);
    EXPECT_EQ(LoopingVoices(), 1);
}

TEST_F(SettingsTest, SoundOffMutesEveryClickUntilItIsOnAgain) {
    Start();
    OpenFromMenu("Settings");
    Press(Pair("Sound", "Off"));
    Frames(1);
    // Drops what the presses so far have played, so that the count below starts with the next
    // button.
    AudioDevice::ClearHistory();
    for (const char* b : {"/Language/English", "/Sound Settings/Vibration/Off", "/Language/Turkish", "/Close"}) {
        Press(std::string(kPopup) + b);
    }
    // Gives the closed popup time to leave before a button of the menu behind it is pressed.
    Seconds(0.6);
    Press("/Main Canvas/Buttons/Levels");
    auto clicks = [] {
        std::vector<PlayedSound> out;
        for (const PlayedSound& s : AudioDevice::History()) {
            // Closing a popup plays a sound of its own besides the click, so only the click clip
            // is counted: four presses in the popup and one on the menu make 5.
            if (s.clip == "sounds/click") out.push_back(s);
        }
        return out;
    };
    ASSERT_EQ(clicks().size(), 5u);
    for (const PlayedSound& s : clicks()) EXPECT_TRUE(s.muted);

    // Set in the preferences and not through the switch, so a click has to follow the stored value
    // and not a state that the panel keeps.
    Prefs::SetInt(PrefKeys::PLAY_SOUND, 1);
    Seconds(0.6);
    AudioDevice::ClearHistory();
    Press("/Main Canvas/Levels Popup/Close");
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_FALSE(clicks()[0].muted);
}

TEST_F(SettingsTest, AStoredChoiceOtherThanZeroOrOneActsAsTheDefaultItShows) {
    struct Case {
        int stored;
        bool heard;
    };
    // Only 0 means off. The stray values 2 and -5 must be heard and must also show as On, so that
    // the popup never shows one thing while the sound does another.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-5, true}}) {
        SCOPED_TRACE(c.stored);
        Prefs::SetInt(PrefKeys::PLAY_SOUND, c.stored);
        Prefs::SetInt(PrefKeys::VIBRATION, c.stored);
        Start();
        OpenFromMenu("Settings");
        EXPECT_EQ(Chosen("Sound"), c.heard ? "On" : "Off");
        EXPECT_EQ(Chosen("Vibration"), c.heard ? "On" : "Off");
        AudioDevice::ClearHistory();
        Press(std::string(kPopup) + "/Close");
        ASSERT_EQ(AudioDevice::History().size(), 2u) << "the click and the close";
        // Both sounds of the press have to follow the switch, the click as well as the popup's
        // closing sound.
        for (const PlayedSound& s : AudioDevice::History()) EXPECT_EQ(s.muted, !c.heard) << s.clip;
        // Also holds for the stored 0, where both sounds were muted: muting applies to the single
        // sound played, since a flag left on the player would silence whatever else uses it.
        EXPECT_FALSE(Get<AudioPlayer>(kPopup).mute) << "a click leaves the shared player's mute alone";
    }
}

TEST_F(SettingsTest, AFreshInstallStoresTheVibrationDefaultAtStart) {
    Start();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::VIBRATION, -1), 1) << "before Settings is ever opened";
}

TEST_F(SettingsTest, VibrationOnVibratesOnceAtThePress) {
    Start();
    OpenFromMenu("Settings");
    // The pair starts at On, so Off has to be pressed before On can be. It also shows that
    // switching off does not vibrate.
    Press(Pair("Vibration", "Off"));
    EXPECT_EQ(Device::VibrationCount(), 0);
    Press(Pair("Vibration", "On"));
    EXPECT_EQ(Device::VibrationCount(), 1);
}

TEST_F(SettingsTest, GraphicsOffStopsThePulseRingsAndOnBringsThemBack) {
    Start();
    Seconds(3.5);
    CircleEffect& play = Get<CircleEffect>("/Main Canvas/Buttons/Play");
    ASSERT_TRUE(play.isPlay);
    GameObject& ring = *play.circleEffect;
    EXPECT_TRUE(ring.ActiveSelf());
    Prefs::SetInt(PrefKeys::GRAPHICS, 0);
    Frames(2);
    EXPECT_FALSE(ring.ActiveSelf());
    // The switch hides the ring but leaves the effect in its playing state. That is why setting
    // the preference back to 1 is enough to bring the ring back, with no new call to start it.
    EXPECT_TRUE(play.isPlay);
    Prefs::SetInt(PrefKeys::GRAPHICS, 1);
    Frames(2);
    EXPECT_TRUE(ring.ActiveSelf());
}

TEST_F(SettingsTest, EveryButtonOfTheSceneAndOfEveryTemplateClicks) {
    // Named exemptions: the dimming behind a popup closes it, and the close sound is its sound;
    // an advert's buttons press while every sound stands still.
    auto exempt = [](const std::string& path) {
        // The first test matches only the panel itself, by the end of its path, while the second
        // exempts everything below an advert overlay too.
        return path.ends_with("/Dark Panel") || path.find("Ad Overlay") != std::string::npos;
    };
    std::vector<std::string> silent;
    // A template made alone may lack the player it shares where it is placed (a stage button, its list's).
    bool placed = true;
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& o, const std::string& path) {
        if (o.GetComponent<Button>() && !exempt(path)) {
            const ButtonClickSound* click = o.GetComponent<ButtonClickSound>();
            // A button is silent if it lacks the component, the component has no clip or, for
            // placed objects only, it has no player to sound through.
            if (!click || !click->ClickSound || (placed && !click->audioSource)) silent.push_back(path);
        }
        o.ForEachChild([&](GameObject& child) { walk(child, path + "/" + child.Name()); });
    };
    Start();
    // The scene is walked before any template is made, so the stricter rule for placed buttons is
    // applied to the scene's own objects alone.
    for (GameObject* root : world->Roots()) walk(*root, "/" + root->Name());
    // The walk captured this flag by reference, so from here on a missing player is accepted.
    placed = false;
    std::string error;
    // Reading the folder brings a newly added template under this check without a change here. The
    // iterator does not descend into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QD_TEST_ASSETS) / "templates")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = "templates/" + entry.path().stem().string();
        GameObject* root = SceneLoader::Instantiate(*world, path, nullptr, error);
        ASSERT_TRUE(root) << path << ": " << error;
        walk(*root, path + ":/" + root->Name());
    }
    std::string list;
    // The paths are gathered first and reported in one failure, so a single run names every silent
    // button.
    for (const std::string& path : silent) list += path + "\n";
    EXPECT_TRUE(silent.empty()) << "buttons without a click:\n" << list;
}

TEST_F(SettingsTest, AClickSoundOnATriggerWhoseClickIsTakenIsAnAuthoringError) {
    World w;
    GameObject* o = w.CreateObject("Knob");
    o->AddComponent<AudioPlayer>();
    // The listener is set before the click sound is added, so the component finds the trigger's
    // click already taken when it starts.
    o->AddComponent<PointerClickTrigger>()->listener = [] {};
    LogCapture log;
    o->AddComponent<ButtonClickSound>();
    EXPECT_TRUE(log.HasError("already has a listener"));
}

TEST_F(SettingsTest, AClickSoundWithNoPlayerAuthoredTakesItsObjectsOrTheNearestAbove) {
    World w;
    GameObject* popup = w.CreateObject("Popup");
    auto* shared = popup->AddComponent<AudioPlayer>();
    GameObject* row = w.CreateObject("Row", popup);
    GameObject* plain = w.CreateObject("Plain", row);
    GameObject* own = w.CreateObject("Own", row);
    auto* ownPlayer = own->AddComponent<AudioPlayer>();
    // Neither Plain nor Row has a player, so the search has to climb two levels to the one on
    // Popup.
    EXPECT_EQ(plain->AddComponent<ButtonClickSound>()->audioSource.Get(), shared) << "a list's buttons share one";
    // Own's player was added before the click sound, and it must win over the shared one higher
    // up.
    EXPECT_EQ(own->AddComponent<ButtonClickSound>()->audioSource.Get(), ownPlayer);
}

}  // namespace
}  // namespace qd
