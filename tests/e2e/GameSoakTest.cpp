// The whole game from launch under random input: clicks on whatever button is there, taps
// anywhere, back keys and waits, for 20,000 simulated seconds across the menu, its popups and the
// stages. Between actions the game must hold together: one screen in front once a switch has had
// time to finish, at most one popup open, the saved values in their ranges, and a bounded number
// of live objects.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "support/GameHarness.h"
#include "ui/PopupController.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSoakStages = 4;
constexpr double kSoakSeconds = 20000.0;

class GameSoakTest : public GameHarness {
protected:
    Options GameOptions() override { return TestOptions(5, assets.root.string()); }
    bool Shown(const char* path) {
        GameObject* o = session->GetWorld().Find(path);
        return o && o->ActiveInHierarchy();
    }
    int OpenPopups() {
        int open = 0;
        session->GetWorld().ForEachObject([&](GameObject& o) {
            if (o.ActiveSelf() && o.GetComponent<PopupController>()) ++open;
        });
        return open;
    }

    TableAssets assets{"qd_game_soak", SmallQuizTable(kSoakStages)};  // so that the soak reaches the all-cleared end
};

TEST_F(GameSoakTest, RandomPlayFromLaunchKeepsTheGameWhole) {
    std::mt19937 rng(20261224);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ASSERT_EQ(Run({{"cmd", "step"}, {"frames", 240}})["ok"], true);  // past the entrance
    const std::size_t baseline = Object::LiveCount();
    std::size_t most = baseline;
    int actions = 0, clicks = 0, gamesShown = 0, practicesShown = 0;
    double time = 0.0;

    while (time < kSoakSeconds) {
        const int kind = uniform(0, 9);
        if (Shown("/Ad Overlay") && kind <= 5) {
            // An advert takes every press: the player closes it (or leaves the video) first.
            const char* way = Shown("/Ad Overlay/Confirm") ? "/Ad Overlay/Confirm/Box/Skip" : "/Ad Overlay/Close";
            if (Run({{"cmd", "click"}, {"path", way}})["ok"] == true) ++clicks;
        } else if (kind <= 5) {
            // A button a player could see: any button of the scene, clicked only if it would fire.
            json found = Run({{"cmd", "find"}, {"component", "Button"}});
            // Hidden popups hold many buttons; a player only reaches those on screen.
            std::vector<std::string> paths;
            for (const auto& p : found["paths"]) {
                if (Shown(p.get<std::string>().c_str())) paths.push_back(p.get<std::string>());
            }
            if (!paths.empty()) {
                const std::string path =
                    paths[static_cast<std::size_t>(uniform(0, static_cast<int>(paths.size()) - 1))];
                if (Run({{"cmd", "click"}, {"path", path}})["ok"] == true) ++clicks;
            }
        } else if (kind <= 7) {
            Run({{"cmd", "tap"}, {"x", uniform(0, 1080)}, {"y", uniform(0, 1920)}});
        } else {
            Run({{"cmd", "key"}, {"key", kind == 8 ? "escape" : std::to_string(uniform(1, 4))}});
        }
        ++actions;

        // Long enough for any switch of screens (at most 0.4 s of dimming) to have finished.
        json step = Run({{"cmd", "step"}, {"frames", uniform(60, 900)}});
        ASSERT_EQ(step["ok"], true) << step;
        time = step["time"].get<double>();

        const bool menu = Shown("/Main Canvas");
        const bool game = Shown("/Game Canvas");
        const bool practice = Shown("/Slide Canvas");
        ASSERT_EQ(int(menu) + int(game) + int(practice), 1)
            << "exactly one screen in front at " << time << " s after " << actions << " actions";
        if (game) ++gamesShown;
        if (practice) ++practicesShown;
        ASSERT_LE(OpenPopups(), 1) << "at " << time << " s";

        const json prefs = Run({{"cmd", "prefs"}})["prefs"];
        const int hearts = prefs.value("CURRENT_HEART_AMOUNT", 3);
        const int stage = prefs.value("CURRENT_STAGE_INDEX", 0);
        ASSERT_GE(hearts, 0) << "at " << time << " s";
        ASSERT_GE(stage, 0);
        ASSERT_LE(stage, kSoakStages) << "at " << time << " s";
        ASSERT_GE(prefs.value("QuizCash", 0), 0);

        most = std::max(most, Object::LiveCount());
        // The practice screen's three boxes and banner alone hold about 440 objects and components.
        ASSERT_LE(Object::LiveCount(), baseline + 900) << "live objects keep growing at " << time << " s";
        // A game that has used up its hearts or its stages starts over, so the soak keeps playing.
        if (hearts == 0 || stage == kSoakStages) {
            Run({{"cmd", "setpref"}, {"key", "CURRENT_HEART_AMOUNT"}, {"int", 3}});
            if (stage == kSoakStages && uniform(0, 1) == 0)
                Run({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 0}});
        }
    }
    EXPECT_GT(clicks, 100);
    EXPECT_GT(gamesShown, 10) << "the soak should reach the stage screen often";
    EXPECT_GT(practicesShown, 0) << "the soak should reach the practice screen";
    RecordProperty("actions", actions);
    RecordProperty("mostLiveObjects", static_cast<int>(most));
}

}  // namespace
}  // namespace qd
