// The Sound switch is every sound effect's, the Music switch the music's: a tour of the game that
// sounds each kind of effect (a click, the no-heart buzz, the wheel's ticks, a popup's close, the
// countdown's ticks, the stage clear) hears each of them muted with Sound off and none muted with it
// on, while the music plays on. And a launch sounds only the music, or nothing with Music off.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/GameHarness.h"

namespace qd {
namespace {

const std::string kSpin = "/Main Canvas/Lucky Spin Popup";

class SoundSwitchTest : public GameHarness {
protected:
    Options GameOptions() override {
        Options options = TestOptions(3, assets.root.string());
        options.prefs = prefs.string();
        return options;
    }
    void TearDown() override {
        GameHarness::TearDown();
        std::error_code ec;
        for (const char* end : {"", "-wal", "-shm", ".lock"}) fs::remove(prefs.string() + end, ec);
    }
    /// Ends the game and launches it again on the same save.
    void Restart() {
        GameHarness::TearDown();
        GameHarness::SetUp();
    }
    void SetPref(const std::string& key, int value) {
        ASSERT_TRUE(Run({{"cmd", "setpref"}, {"key", key}, {"int", value}})["ok"]);
    }
    void StepUntil(const std::function<bool()>& done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame) Frames(1);
    }
    /// Clip → whether it was heard muted, for every clip since the last call (a clip heard both
    /// ways fails).
    std::map<std::string, bool> Sounds() {
        std::map<std::string, bool> out;
        const json answer = Run({{"cmd", "sounds"}});
        for (const json& s : answer["sounds"]) {
            const std::string clip = s["clip"];
            const bool muted = s["muted"];
            auto [it, added] = out.emplace(clip, muted);
            EXPECT_EQ(it->second, muted) << clip << " heard both muted and not";
        }
        return out;
    }
    /// Sounds every kind of effect the game has, from the menu.
    void Tour() {
        SetPref("CURRENT_HEART_AMOUNT", 0);
        ClickWhenReady("/Main Canvas/Buttons/Play");  // no heart: the buzz
        Step(1.2);
        SetPref("spintime", 0);
        ClickWhenReady("/Main Canvas/Buttons/Spin");
        ClickWhenReady(kSpin + "/Spin");
        ClickWhenReady(kSpin + "/Close", 60 * 20);  // the wheel ticks, then the popup closes
        Step(0.6);
        SetPref("CURRENT_HEART_AMOUNT", 1);
        ClickWhenReady("/Main Canvas/Buttons/Play");
        StepUntil([&] { return Shown("/Game Canvas/Game Panel/Quiz Card/Quiz Panel/Quiz Area"); }, 600);
        Step(2.5);  // the countdown ticks
        ClickWhenReady("/Game Canvas/Game Panel/Quiz Card/Quiz Panel/Quiz Area/OX Buttons/O");
        StepUntil([&] { return Shown("/Game Canvas/Game Panel/Quiz Card/Next Panel"); }, 600);
        ClickWhenReady("/Game Canvas/Game Panel/Quiz Card/Next Panel/Correct Area/Next");
        Step(1.0);  // the stage clear
    }

    fs::path prefs = TempPath("qd_sound_switch") += ".sqlite3";
    // One true/false stage whose right answer is O, and one more so that clearing it is no end.
    TableAssets assets{"qd_sound_switch", SmallQuizTable(2)};
};

TEST_F(SoundSwitchTest, SoundOffSilencesEveryEffectAndOnlyThem) {
    const std::set<std::string> effects = {"sounds/click",   "sounds/wrong", "sounds/tick",  "sounds/close",
                                           "sounds/correct", "sounds/right", "sounds/payout"};
    for (const int sound : {0, 1}) {
        SCOPED_TRACE(sound ? "Sound on" : "Sound off");
        SetPref("PlaySound", sound);
        SetPref("CURRENT_STAGE_INDEX", 0);
        Restart();
        Sounds();
        Tour();
        std::map<std::string, bool> heard = Sounds();
        for (const std::string& clip : effects) {
            ASSERT_TRUE(heard.count(clip)) << clip << " never sounded on the tour";
            EXPECT_EQ(heard[clip], sound == 0) << clip;
        }
        for (const auto& [clip, muted] : heard) {
            EXPECT_TRUE(effects.count(clip) || !muted) << clip << " is not an effect";
        }
    }
}

TEST_F(SoundSwitchTest, ALaunchSoundsTheMusicOnceOrWithMusicOffNothing) {
    Frames(1);
    json heard = Run({{"cmd", "sounds"}})["sounds"];
    ASSERT_EQ(heard.size(), 1u) << "no popup's close, and the music started once: " << heard.dump();
    EXPECT_EQ(heard[0]["clip"], "sounds/music");

    SetPref("Playbg", 0);
    Restart();
    Frames(1);
    EXPECT_EQ(Run({{"cmd", "sounds"}})["sounds"].size(), 0u) << "Music off starts no music, not even for a frame";
}

}  // namespace
}  // namespace qd
