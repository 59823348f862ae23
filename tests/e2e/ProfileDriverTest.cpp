// The driver commands that outside tools use for the profile and settings: "pick" answers the
// game's file pick (a file or a cancel), "text" types into the focused entry, and "sounds" tells
// what a player would have heard since the last call, muted clicks included.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "engine/render/Png.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

using nlohmann::json;

// Plays the profile and settings popups through driver commands and compares the replies and the
// stored preferences with what a player should get. SetUp steps the game past its opening so that
// the menu buttons take clicks; each test then opens its popup, steps 0.6 s for it to settle and
// acts on it. Clicks and typed text change the running game, while Prefs asks for the preferences
// afresh on each call.
constexpr const char* kPopup = "/Main Canvas/Profile Popup";

class ProfileDriverTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (HasFatalFailure()) return;
        Run({{"cmd", "step"}, {"seconds", 3.5}});
    }
    // ASSERT needs a void function, and a failure leaves only Click: the calling test runs on with
    // its next line.
    void Click(const std::string& path) { ASSERT_EQ(Run({{"cmd", "click"}, {"path", path}})["ok"], true) << path; }
    void Step(double seconds) { Run({{"cmd", "step"}, {"seconds", seconds}}); }
    json Prefs() { return Run({{"cmd", "prefs"}})["prefs"]; }
};

TEST_F(ProfileDriverTest, PickAnswersTheGamesFilePickWithAFileOrACancel) {
    std::random_device rd;
    fs::path file = fs::temp_directory_path() / ("qd_pick_" + std::to_string(rd()) + ".png");
    // RGBA, so 300 * 150 * 4 = 180000 bytes. The sides are 2:1 and wider than 256 to make the
    // scaling below visible.
    Pixels p{300, 150, std::vector<std::uint8_t>(300 * 150 * 4, 200)};
    std::string error;
    ASSERT_TRUE(Png::SaveFile(file, p, error)) << error;

    Click("/Main Canvas/Buttons/Profile");
    Step(0.6);
    // Nothing is waiting yet, so this cancel is given ahead of the Gallery press that it answers.
    EXPECT_EQ(Run({{"cmd", "pick"}, {"cancel", true}})["waiting"], false);
    Click(std::string(kPopup) + "/Gallery");
    Step(0.1);
    EXPECT_FALSE(Prefs().contains("PicPath"));

    Click(std::string(kPopup) + "/Gallery");
    // Here the order is turned round: the press comes first, so the pick is already open and
    // "waiting" is true.
    json answer = Run({{"cmd", "pick"}, {"file", file.string()}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["waiting"], true);
    Step(0.1);
    // The longer side comes down to 256 and the shape is kept: 150 * 256 / 300 = 128.
    EXPECT_EQ(Prefs()["PicWidth"], 256);
    EXPECT_EQ(Prefs()["PicHeight"], 128);

    // An answer has to be either a file or a cancel; neither and both are refused.
    EXPECT_EQ(Run({{"cmd", "pick"}})["ok"], false);
    EXPECT_EQ(Run({{"cmd", "pick"}, {"file", "a.png"}, {"cancel", true}})["ok"], false);
    fs::remove(file);
}

TEST_F(ProfileDriverTest, TextTypesIntoTheFocusedEntry) {
    EXPECT_EQ(Run({{"cmd", "text"}, {"text", "x"}})["ok"], false);  // nothing has the focus
    Click("/Main Canvas/Buttons/Profile");
    Step(0.6);
    Click(std::string(kPopup) + "/Name Display/Edit");
    json typed = Run({{"cmd", "text"}, {"text", "Ayşe 🌷"}});
    ASSERT_EQ(typed["ok"], true) << typed.dump();
    EXPECT_EQ(typed["path"], std::string(kPopup) + "/Name Editor/Field");
    EXPECT_EQ(typed["text"], "Ayşe 🌷");
    // The caret counts code points: four letters, a space and the tulip make 6, though the text is
    // 10 bytes in UTF-8.
    EXPECT_EQ(typed["caret"], 6);
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "backspace"}})["handled"], true);
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "enter"}})["handled"], true);
    // Backspace took the whole four-byte tulip and left the space before it; enter then stored the
    // name without trimming it.
    EXPECT_EQ(Prefs()["MyName"], "Ayşe ");
}

TEST_F(ProfileDriverTest, SoundsTellsTheClipsPlayedSinceTheLastCallAndWhetherTheyWereMuted) {
    json first = Run({{"cmd", "sounds"}});
    ASSERT_EQ(first["ok"], true);
    bool music = false;
    for (const json& s : first["sounds"]) music |= s["clip"] == "sounds/music" && s["loop"] == true;
    EXPECT_TRUE(music) << first.dump();
    // The call above emptied the list and no time was stepped since, so even the looping music
    // isn't told twice.
    EXPECT_TRUE(Run({{"cmd", "sounds"}})["sounds"].empty());

    Click("/Main Canvas/Buttons/Settings");
    Step(0.6);
    Click("/Main Canvas/Settings Popup/Sound Settings/Sound/Off");
    Step(0.1);
    Click("/Main Canvas/Settings Popup/Language/English");
    // The settings button clicks aloud; the press on "off" is already silent, as is the next.
    json sounds = Run({{"cmd", "sounds"}})["sounds"];
    // Fatal, because the lines below index three entries.
    ASSERT_EQ(sounds.size(), 3u) << sounds.dump();
    EXPECT_EQ(sounds[0], (json{{"clip", "sounds/click"}, {"loop", false}, {"muted", false}}));
    EXPECT_EQ(sounds[1], (json{{"clip", "sounds/click"}, {"loop", false}, {"muted", true}}));
    EXPECT_EQ(sounds[2], (json{{"clip", "sounds/click"}, {"loop", false}, {"muted", true}}));
}

}  // namespace
}  // namespace qd
