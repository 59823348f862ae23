// A long random session on the stage screen through the driver (in-process, the same Driver
// class as --drive): clicks on every button under "/Game Canvas" as it comes and goes, the
// stage's keys, and big steps of simulated time, over a four-stage table so that clears, the
// all-cleared ending, reviews, retries and quits all come round many times.
//
// Between stages nothing may be left behind: whenever the stage screen is empty the live object
// count is the same, and so is it whenever only the level banner stands on the panel. The saved
// heart amount never goes below 0 and the saved stage index never past the table's end.
//
// The canvas manager may or may not be in the scene: without it the controller logs that it
// cannot reach the menu and the screen simply empties; with it the screen is switched off. Either
// way the test puts the stage screen back in front and starts the next stage itself, as the
// menu's play button would (less the heart it spends there).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kCanvas = "/Game Canvas";
const std::string kPanel = "/Game Canvas/Game Panel";
constexpr int kStages = 4;

// Two true/false and two four-choice stages; no final line break, which would make a fifth,
// empty stage.
constexpr const char* kTable =
    "question,description,type,answer,e01,e02,e03,e04\n"
    "Octopuses have three hearts.,Two pump blood through the gills and one through the body.,1,1\n"
    "Which planet is the largest?,Jupiter outweighs all the other planets together.,2,3,Mars,Venus,Jupiter,Earth\n"
    "The Great Wall can be seen from the Moon.,\"From 384,000 km away, no building can be seen.\",1,2\n"
    "What is the chemical symbol of gold?,Au comes from aurum.,2,1,Au,Ag,Gd,Go";

// Lines the stage logs at error level as part of the game: the right answer's own line, and the
// canvas manager out of reach while it is not in the scene yet.
bool Expected(const std::string& line) {
    return line == "Answer is Correct" || line.find("no canvas manager at \"/Canvas Manager\"") != std::string::npos ||
           line.find("\"/Canvas Manager\" has no CanvasManager") != std::string::npos;
}

TEST(StageSoakTest, RandomPlayLeavesNothingBehindAndKeepsTheSavedProgressInRange) {
    // Steps come in large chunks between actions, so the sanitizer build plays the whole span in
    // a few minutes at most.
    const double kSimulatedSeconds = 10000.0;

    TableAssets assets{"qd_stage_soak", kTable};
    Options options = TestOptions(23, assets.root.string());
    options.mode = Options::Mode::DRIVE;
    options.width = 270;  // rendering is sampled for memory errors, not pixels
    options.height = 480;
    std::string error;
    auto session = GameSession::Start(options, nullptr, error);
    ASSERT_TRUE(session) << error;
    Driver driver(*session, Driver::Echo::QUIET);
    World& world = session->GetWorld();
    ASSERT_NE(world.Find(kPanel), nullptr);

    std::vector<std::string> unexpected;
    auto ask = [&](const json& command) { return AskChecked(driver, command); };
    auto collectLog = [&] {
        const json log = ask({{"cmd", "log"}});
        for (const json& line : log["lines"]) {
            const std::string text = line["text"].get<std::string>();
            if (line["level"] == "error" && !Expected(text)) unexpected.push_back(text);
        }
    };
    auto savedInt = [&](const json& prefs, const char* key, int absent) {
        return prefs.contains(key) ? prefs[key].get<int>() : absent;
    };
    int lowestHearts = 3, highestStage = 0;
    auto checkSaved = [&] {
        const json prefs = ask({{"cmd", "prefs"}})["prefs"];
        const int hearts = savedInt(prefs, "CURRENT_HEART_AMOUNT", 3);
        const int stage = savedInt(prefs, "CURRENT_STAGE_INDEX", 0);
        lowestHearts = std::min(lowestHearts, hearts);
        highestStage = std::max(highestStage, stage);
        return std::pair{hearts, stage};
    };
    auto liveObjects = [&] { return ask({{"cmd", "stats"}})["liveObjects"].get<long long>(); };
    auto childNames = [&](const std::string& path) {
        std::vector<std::string> names;
        const json tree = ask({{"cmd", "tree"}, {"path", path}});
        if (tree["ok"] == true) {
            for (const json& child : tree["tree"]["children"]) names.push_back(child["name"].get<std::string>());
        }
        return names;
    };
    // The stage is over when the screen was switched off, or when nothing stands on the panel
    // and no popup on the screen (the all-cleared message) waits for a press.
    auto stageOver = [&] {
        if (ask({{"cmd", "get"}, {"path", kCanvas}})["activeInHierarchy"] != true) return true;
        return childNames(kPanel).empty() && childNames(kCanvas) == std::vector<std::string>{"Game Panel"};
    };

    std::mt19937 rng(20261223);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int played = 0, reviews = 0, newGames = 0, topUps = 0;
    // Puts the stage screen in front as the canvas manager leaves it and starts a stage: the
    // saved one, or a review of a cleared one; after the last stage, a review or a new game.
    auto startStage = [&] {
        if (GameObject* menu = world.Find("/Main Canvas")) menu->SetActive(false);
        world.Find(kCanvas)->SetActive(true);
        auto [hearts, stage] = checkSaved();
        if (hearts == 0 && uniform(0, 2) == 0) {
            ask({{"cmd", "setpref"}, {"key", "CURRENT_HEART_AMOUNT"}, {"int", 3}});  // as a top-up would
            ++topUps;
        }
        if (stage >= kStages && uniform(0, 1) == 0) {
            ask({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 0}});
            stage = 0;
            ++newGames;
        }
        int level = stage;
        if (stage > 0 && (stage >= kStages || uniform(0, 3) == 0)) {
            level = uniform(0, stage - 1);
            ++reviews;
        } else {
            ++played;
        }
        const json started = ask({{"cmd", "invoke"},
                                  {"path", kCanvas},
                                  {"component", "GameCanvasController"},
                                  {"method", "StartGameCanvas"},
                                  {"arg", level}});
        EXPECT_EQ(started["ok"], true) << started;
    };

    // Whenever the screen is empty between stages, and whenever only the level banner stands on
    // it, the live object count is the one it had the first time.
    std::map<std::string, long long> counts;
    std::map<std::string, int> samples;
    auto sampleBetweenStages = [&](const std::string& state) {
        const long long live = liveObjects();
        auto [it, first] = counts.emplace(state, live);
        ++samples[state];
        if (!first && live != it->second) {
            ADD_FAILURE() << "live objects " << state << ": " << live << ", first time " << it->second
                          << " (panel: " << json(childNames(kPanel)) << ")";
            it->second = live;  // one report per change, not one per sample
        }
    };

    ask({{"cmd", "step"}, {"frames", 1}});
    startStage();

    int actions = 0, clicked = 0, keys = 0, clears = 0, endings = 0, stageOvers = 0;
    std::size_t mostOnPanel = 0;
    int lastStage = 0;
    double time = 0;
    while (time < kSimulatedSeconds) {
        ++actions;
        const int roll = uniform(0, 99);
        if (roll < 30) {
            time = ask({{"cmd", "step"}, {"frames", uniform(30, 480)}})["time"].get<double>();
        } else if (roll < 40) {
            time = ask({{"cmd", "step"}, {"frames", uniform(1, 20)}})["time"].get<double>();
        } else if (roll < 88) {
            std::vector<std::string> buttons;
            const json found = ask({{"cmd", "find"}, {"component", "Button"}});
            for (const json& path : found["paths"]) {
                // The stage's adverts (the wrong-answer offer's) are closed as a player would.
                const std::string at = path.get<std::string>();
                if (at.rfind(kCanvas + "/", 0) == 0 || at.rfind("/Ad Overlay/", 0) == 0) buttons.push_back(path);
            }
            if (buttons.empty()) continue;
            const json a =
                ask({{"cmd", "click"},
                     {"path", buttons[static_cast<std::size_t>(uniform(0, static_cast<int>(buttons.size()) - 1))]}});
            if (a["ok"] == true) ++clicked;
        } else {
            static const char* kKeys[] = {"1", "2", "3", "4", "enter", "escape"};
            if (ask({{"cmd", "key"}, {"key", kKeys[uniform(0, 5)]}})["handled"] == true) ++keys;
        }

        auto [hearts, stage] = checkSaved();
        ASSERT_GE(hearts, 0) << "after action " << actions;
        ASSERT_LE(stage, kStages) << "after action " << actions;
        if (stage > lastStage) {
            ++clears;
            if (stage == kStages) ++endings;
        }
        lastStage = stage;

        const std::vector<std::string> onPanel = childNames(kPanel);
        mostOnPanel = std::max(mostOnPanel, onPanel.size());
        if (onPanel == std::vector<std::string>{"Level Box"}) sampleBetweenStages("with the level banner");
        if (stageOver()) {
            // Let a screen switch finish before the screen is put back.
            ask({{"cmd", "step"}, {"frames", 120}});
            if (stageOver()) {
                ++stageOvers;
                sampleBetweenStages("on an empty stage screen");
                startStage();
            }
        }
        if (actions % 40 == 0) ask({{"cmd", "render"}});
        if (actions % 100 == 0) collectLog();
    }
    collectLog();

    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " error lines, the first: "
                                    << (unexpected.empty() ? std::string() : unexpected.front());
    EXPECT_GE(lowestHearts, 0);
    EXPECT_LE(highestStage, kStages);
    // Enough of every way through a stage came round for the counts above to mean something.
    EXPECT_GT(clicked, 300);
    EXPECT_GT(clears, 10);
    EXPECT_GT(endings, 1) << "the all-cleared ending";
    EXPECT_GT(reviews, 5);
    EXPECT_GT(stageOvers, 10) << "quits and endings back to the menu";
    EXPECT_GT(samples["on an empty stage screen"], 10);
    EXPECT_GT(samples["with the level banner"], 5);
    EXPECT_LE(mostOnPanel, 5u) << "three cards, a banner and the quit question at most";

    std::printf(
        "stage soak: %.0f simulated s, %d actions, %d clicks, %d keys, %d stages played, %d reviews, "
        "%d clears, %d endings, %d new games, %d top-ups, %d returns to the menu, %d + %d samples between "
        "stages, lowest hearts %d\n",
        time, actions, clicked, keys, played, reviews, clears, endings, newGames, topUps, stageOvers,
        samples["on an empty stage screen"], samples["with the level banner"], lowestHearts);
}

}  // namespace
}  // namespace qd
