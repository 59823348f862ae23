// The automation driver end to end: the built quizdeck binary started with --drive on a test scene,
// spoken to through pipes exactly as outside tools do, and the command line's other modes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/PreferenceStore.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qd::Quizdeck;
using qd::ReadFile;
using qd::TempPath;

// The DriverTest cases each talk to a fresh process: Ask sends one command as a line of JSON and
// hands back the parsed answer, and simulated time moves by step commands, so the expected frames,
// positions and saved values are exact. One case runs the session and driver in this process
// instead, because it changes the environment and inspects the preference store. The rest start
// the binary with other arguments and judge it by exit code, standard error and the files it
// leaves: 0 for a clean run, 1 for a failed start, 2 for refused arguments.
const std::string kScene = std::string(QD_TEST_DATA) + "/scenes/driver.json";

std::vector<std::string> DriveArgs(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--drive",  "--prefs",      ":memory:", "--seed", "7",
                                     "--assets", QD_TEST_ASSETS, "--scene",  kScene};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The shape is checked first because reading a missing element of a const json is undefined. A
// fatal failure here leaves only this helper; the calling test goes on. The caller must pass four
// expected values. The tolerance takes up rounding in bounds such as those of the turned card.
void ExpectRect(const json& rect, std::vector<double> expected, const char* what) {
    ASSERT_TRUE(rect.is_array() && rect.size() == 4) << what << ": " << rect;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(rect[i].get<double>(), expected[i], 0.01) << what << " [" << i << "]";
}

class DriverTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test waits on a game that
    // did not start. Each test has its own fixture object and with it its own game, so time, log
    // and preferences start afresh.
    void SetUp() override { ASSERT_TRUE(game.Started()); }
    Quizdeck game{DriveArgs()};
};

TEST_F(DriverTest, StepAdvancesFixedFramesOfSimulatedTime) {
    // 30 frames make 0.5 seconds, so a frame is 1/60 second. One more second adds 60 frames,
    // reaching frame 90 at time 1.5, and 0.001 seconds is rounded up to a whole frame, giving 91.
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"frames", 30}}), json::parse(R"({"ok": true, "time": 0.5, "frame": 30})"));
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"seconds", 1}})["time"], 1.5);
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"seconds", 0.001}})["frame"], 91) << "a part of a frame is one frame";
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"frames", 0}})["frame"], 91);
    const json tooLong = game.Ask({{"cmd", "step"}, {"frames", 5000000}});
    EXPECT_EQ(tooLong["ok"], false);
    EXPECT_NE(tooLong["error"].get<std::string>().find("frames per step"), std::string::npos) << tooLong;
    // At 60 frames a second this would be 6e13 frames, far beyond a 32-bit count, so the limit has
    // to cover steps given in seconds too.
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"seconds", 1e12}})["ok"], false);
    // A step without an amount is one frame, so 91 becomes 92.
    EXPECT_EQ(game.Ask({{"cmd", "step"}})["frame"], 92) << "the frame count did not move on refused steps";
}

TEST_F(DriverTest, FindGetAndTreeDescribeTheScene) {
    game.Ask({{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"component", "Button"}})["paths"],
              json({"/Canvas/Turkish", "/Canvas/English", "/Canvas/Disabled", "/Canvas/Covered", "/Canvas/Hidden",
                    "/Canvas/Rotated", "/Canvas/Nudge", "/Canvas/List/Content/Row"}))
        << "every live button, inactive ones too, in hierarchy order";
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"name", "Label"}})["paths"], json({"/Canvas/Turkish/Label"}));
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"binding", "ChangeLanguage.ChangelanguagetoTurk"}})["paths"],
              json({"/Canvas/Turkish", "/Canvas/Rotated"}));
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"binding", "ChangeLanguage.ChangelanguagetoEnglish"}})["paths"],
              json({"/Canvas/English", "/Canvas/Trigger"}))
        << "pointer triggers count as buttons";
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"binding", "ScrollView.ScrollBy"}, {"arg", 100}})["paths"],
              json({"/Canvas/Nudge"}));
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"binding", "ScrollView.ScrollBy"}})["paths"],
              json({"/Canvas/Nudge", "/Canvas/List/Content/Row"}));
    // A name that nothing carries gives an empty list, unlike an unknown component type, which is
    // refused as an error in the test of bad lines.
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"name", "Nobody"}})["paths"], json::array());

    const json turkish = game.Ask({{"cmd", "get"}, {"path", "/Canvas/Turkish"}});
    EXPECT_EQ(turkish["ok"], true);
    EXPECT_EQ(turkish["active"], true);
    EXPECT_EQ(turkish["activeInHierarchy"], true);
    EXPECT_EQ(turkish["alpha"], 1.0);
    // A rect is left, bottom, width and height in canvas units. The anchor (0.25, 0.9) on a 1080
    // by 1920 canvas is the point (270, 1728); taking off half of 400 by 120 gives 70 and 1668.
    ExpectRect(turkish["rect"], {70, 1668, 400, 120}, "Turkish");
    EXPECT_EQ(turkish["anchorMin"], json({0.25, 0.9}));
    EXPECT_EQ(turkish["anchorMax"], json({0.25, 0.9}));
    EXPECT_EQ(turkish["pos"], json({0.0, 0.0}));
    EXPECT_EQ(turkish["scale"], json({1.0, 1.0}));
    EXPECT_EQ(turkish["rotation"], 0.0);
    EXPECT_EQ(turkish["components"], json({"LayoutRect", "Image", "Button"}));
    EXPECT_EQ(turkish["color"], json({41, 171, 226, 255}));
    EXPECT_EQ(turkish["interactable"], true);
    EXPECT_FALSE(turkish.contains("text"));

    EXPECT_EQ(game.Ask({{"cmd", "get"}, {"path", "/Canvas/Turkish/Label"}})["text"], "Türkçe");
    EXPECT_EQ(game.Ask({{"cmd", "get"}, {"path", "/Canvas/Disabled"}})["interactable"], false);
    const json hidden = game.Ask({{"cmd", "get"}, {"path", "/Canvas/Hidden"}});
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["interactable"], false);
    const json faded = game.Ask({{"cmd", "get"}, {"path", "/Canvas/Faded/Inner"}});
    EXPECT_EQ(faded["alpha"], 0.25) << "opacity groups multiply down the tree";
    EXPECT_EQ(faded["color"], json({242, 68, 149, 200})) << "a label's colour when there is no image";
    EXPECT_EQ(faded["text"], "Faded");
    const json rotated = game.Ask({{"cmd", "get"}, {"path", "/Canvas/Rotated"}});
    EXPECT_EQ(rotated["rotation"], 30.0);
    EXPECT_EQ(rotated["scale"], json({0.8, 1.2}));
    // The 400 by 120 card scales to 320 by 144. Turned by 30 degrees it spans 320 cos 30 + 144 sin
    // 30 = 277.128 + 72 = 349.128 across and 160 + 124.708 = 284.708 up, around its centre at
    // (810, 1152).
    ExpectRect(rotated["rect"], {635.436, 1009.646, 349.128, 284.708}, "the on-screen bounds of the turned card");

    const json tree = game.Ask({{"cmd", "tree"}, {"path", "/Canvas/List"}});
    ASSERT_EQ(tree["ok"], true);
    EXPECT_EQ(tree["tree"]["name"], "List");
    EXPECT_EQ(tree["tree"]["path"], "/Canvas/List");
    EXPECT_EQ(tree["tree"]["components"], json({"LayoutRect", "Image", "ScrollView"}));
    const json& row = tree["tree"]["children"][0]["children"][0];
    EXPECT_EQ(row["path"], "/Canvas/List/Content/Row");
    EXPECT_EQ(row["active"], true);
    EXPECT_EQ(row["children"], json::array());
    const json whole = game.Ask({{"cmd", "tree"}});
    ASSERT_EQ(whole["tree"]["children"].size(), 2u) << "without a path: the whole scene";
    EXPECT_EQ(whole["tree"]["children"][1]["children"][5]["path"], "/Canvas/Hidden");
    EXPECT_EQ(whole["tree"]["children"][1]["children"][5]["active"], false);
}

TEST_F(DriverTest, ClicksTapsKeysAndInvokesPlayLikeAPlayer) {
    game.Ask({{"cmd", "step"}, {"frames", 1}});
    const json start = game.Ask({{"cmd", "prefs"}})["prefs"]["language"];
    ASSERT_TRUE(start.is_number_integer()) << "the language switch saves its default at start";
    // Each use runs one more frame before reading the saved value, so the action just asked for
    // has a frame to take effect.
    auto language = [&] {
        game.Ask({{"cmd", "step"}, {"frames", 1}});
        return game.Ask({{"cmd", "prefs"}})["prefs"]["language"];
    };

    EXPECT_EQ(game.Ask({{"cmd", "click"}, {"path", "/Canvas/Turkish"}}), json({{"ok", true}}));
    const json turkish = language();
    EXPECT_NE(turkish, start);
    // The trigger is bound to ChangelanguagetoEnglish, so coming back to the starting value means
    // the scene begins in English. The test compares the two saved numbers without fixing what
    // they are.
    EXPECT_EQ(game.Ask({{"cmd", "click"}, {"path", "/Canvas/Trigger"}})["ok"], true);
    EXPECT_EQ(language(), start);

    struct Refusal {
        const char* path;
        const char* reason;
    };
    // Each refusal gives its own reason, and for a covered button it names the object on top.
    // Faded exists but carries no button, while Nowhere does not exist.
    for (const Refusal& r : {Refusal{"/Canvas/Covered", "covered by /Canvas/Cover"},
                             Refusal{"/Canvas/Hidden", "inactive"}, Refusal{"/Canvas/Disabled", "not interactable"},
                             Refusal{"/Canvas/Faded", "no button"}, Refusal{"/Canvas/Nowhere", "no object at"}}) {
        const json a = game.Ask({{"cmd", "click"}, {"path", r.path}});
        EXPECT_EQ(a["ok"], false) << r.path;
        EXPECT_NE(a.value("error", "").find(r.reason), std::string::npos) << r.path << ": " << a;
    }

    // Taps at canvas coordinates: the turned card where it is drawn (above where it would be
    // unturned), then empty canvas.
    const json tap = game.Ask({{"cmd", "tap"}, {"x", 810 + 190 * 0.866 * 0.8}, {"y", 1152 + 190 * 0.5 * 0.8}});
    // The point is 190 units along the card's own x axis: 190 * 0.8 = 152, turned by 30 degrees to
    // about (131.6, 76) from the centre. An unturned card reaches only 72 above its centre, so a
    // hit test that left out the rotation would miss here.
    EXPECT_EQ(tap["hit"], "/Canvas/Rotated") << tap;
    // The turned card is bound to the Turkish switch, so the saved value shows that the hit also
    // ran the binding.
    EXPECT_EQ(language(), turkish);
    EXPECT_EQ(game.Ask({{"cmd", "tap"}, {"x", 540}, {"y", 1550}})["hit"], nullptr);
    EXPECT_EQ(language(), turkish);

    // Scrolling: a bound argument through a click, invoke with a number and with a bool, a drag, the wheel.
    auto contentY = [&] {
        // The checks below are a running total of the content's y position, so none can be moved
        // or dropped without changing those after it.
        return game.Ask({{"cmd", "get"}, {"path", "/Canvas/List/Content"}})["pos"][1].get<double>();
    };
    game.Ask({{"cmd", "click"}, {"path", "/Canvas/Nudge"}});
    EXPECT_EQ(contentY(), 100);
    EXPECT_EQ(game.Ask({{"cmd", "invoke"},
                        {"path", "/Canvas/List"},
                        {"component", "ScrollView"},
                        {"method", "ScrollBy"},
                        {"arg", 20}})["ok"],
              true);
    EXPECT_EQ(contentY(), 120);
    game.Ask({{"cmd", "invoke"},
              {"path", "/Canvas/List"},
              {"component", "ScrollView"},
              {"method", "ScrollBy"},
              {"arg", true}});
    EXPECT_EQ(contentY(), 121) << "a bool argument arrives as 1";
    game.Ask({{"cmd", "drag"}, {"x", 810}, {"y", 300}, {"toX", 810}, {"toY", 500}});
    EXPECT_EQ(contentY(), 321);
    game.Ask({{"cmd", "wheel"}, {"x", 810}, {"y", 300}, {"notches", 1}});
    // The drag carried the content 200 units up with it, from 121 to 321; one positive notch moves
    // it back by 120, to 201.
    EXPECT_EQ(contentY(), 201);

    // In turn: a method called without the argument it takes, a component the object does not
    // have, a method the component does not have, and an unknown type.
    for (const json& bad :
         {json{{"cmd", "invoke"}, {"path", "/Canvas/List"}, {"component", "ScrollView"}, {"method", "ScrollBy"}},
          json{{"cmd", "invoke"}, {"path", "/Canvas/List"}, {"component", "Button"}, {"method", "Click"}},
          json{{"cmd", "invoke"}, {"path", "/Canvas/List"}, {"component", "ScrollView"}, {"method", "Nope"}},
          json{{"cmd", "invoke"}, {"path", "/Canvas/List"}, {"component", "NoSuchType"}, {"method", "Nope"}}}) {
        const json a = game.Ask(bad);
        EXPECT_EQ(a["ok"], false) << bad;
        EXPECT_TRUE(a["error"].is_string() && !a["error"].get<std::string>().empty()) << a;
    }

    const json back = game.Ask({{"cmd", "key"}, {"key", "escape"}});
    EXPECT_EQ(back["ok"], true);
    EXPECT_EQ(back["handled"], false) << "nothing in this scene listens for back";
}

TEST_F(DriverTest, PrefsLogAndScreenshot) {
    game.Ask({{"cmd", "step"}, {"frames", 2}});
    // The memory asked for with --prefs counts as the save, so saved is true here; DriverSaveTest
    // covers memory that only stands in for a save.
    EXPECT_EQ(game.Ask({{"cmd", "setpref"}, {"key", "coins"}, {"int", 250}}), json({{"ok", true}, {"saved", true}}));
    EXPECT_EQ(game.Ask({{"cmd", "setpref"}, {"key", "spintime"}, {"float", 12.5}})["ok"], true);
    EXPECT_EQ(game.Ask({{"cmd", "setpref"}, {"key", "name"}, {"string", "Ayşe"}})["ok"], true);
    const json prefs = game.Ask({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["coins"], 250);
    EXPECT_EQ(prefs["spintime"], 12.5);
    EXPECT_EQ(prefs["name"], "Ayşe");
    EXPECT_TRUE(prefs.contains("language"));
    // 4294967296 is 2 to the power 32; cut down to 32 bits it would be stored as 0, so a value out
    // of range has to be refused instead.
    EXPECT_EQ(game.Ask({{"cmd", "setpref"}, {"key", "coins"}, {"int", 4294967296LL}})["ok"], false);
    EXPECT_EQ(game.Ask({{"cmd", "setpref"}, {"key", "coins"}, {"int", 1}, {"string", "1"}})["ok"], false);
    EXPECT_EQ(game.Ask({{"cmd", "prefs"}})["prefs"]["coins"], 250) << "refused writes change nothing";

    const json log = game.Ask({{"cmd", "log"}});
    ASSERT_TRUE(log["lines"].is_array()) << log;
    bool missingWord = false;
    for (const json& line : log["lines"]) {
        EXPECT_TRUE(line["level"] == "info" || line["level"] == "error" || line["level"] == "debug") << line;
        if (line["level"] == "error" && line["text"].get<std::string>().find("9999") != std::string::npos)
            missingWord = true;
    }
    EXPECT_TRUE(missingWord) << "the label with an unknown word logs an error: " << log;
    EXPECT_EQ(game.Ask({{"cmd", "log"}})["lines"], json::array()) << "only lines since the last log";

    const fs::path shot = TempPath("qd_driver_shot") += ".png";
    EXPECT_EQ(game.Ask({{"cmd", "screenshot"}, {"file", shot.string()}})["ok"], true);
    const std::string png = ReadFile(shot);
    // The first 24 bytes must be there before they are read: 8 of signature, 8 of length and type
    // of the header chunk, then 4 each for width and height.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores numbers with the highest byte first. Each char goes through unsigned char because
    // a signed one of 0x80 or above would extend its sign over the higher bytes.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
    fs::remove(shot);
    const json unwritable = game.Ask({{"cmd", "screenshot"}, {"file", "/nonexistent-folder/x.png"}});
    EXPECT_EQ(unwritable["ok"], false);
    // A folder at the target is refused, not renamed over.
    const fs::path folder = TempPath("qd_driver_shot_folder");
    fs::create_directories(folder / "inside");
    EXPECT_EQ(game.Ask({{"cmd", "screenshot"}, {"file", folder.string()}})["ok"], false);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    fs::remove_all(folder);

    EXPECT_EQ(game.Ask({{"cmd", "quit"}}), json({{"ok", true}}));
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.ReadLine(1000), std::nullopt) << "nothing after the quit answer";
}

TEST(DriverLogTest, DebugLinesStayOffStandardErrorUnlessAskedForAndLogReturnsThemAll) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "--debug-log" : "default");
        std::vector<std::string> args = {"--drive", "--prefs", ":memory:", "--assets", QD_TEST_ASSETS};
        if (shown) args.push_back("--debug-log");
        Quizdeck game(args);
        ASSERT_TRUE(game.Started());
        game.Ask({{"cmd", "step"}, {"seconds", 1}});
        int debugLines = 0;
        const json log = game.Ask({{"cmd", "log"}});
        for (const json& line : log["lines"]) {
            if (line["level"] == "debug" && line["text"] == "HELLO Instance") ++debugLines;
        }
        EXPECT_GT(debugLines, 0) << "the log command returns every line with its level";
        EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
        // Standard error is judged after the process has ended, when nothing more can be written
        // to it.
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(game.Stderr().find("debug: HELLO Instance") != std::string::npos, shown)
            << game.Stderr().substr(0, 400);
    }
}

TEST_F(DriverTest, BadLinesAnswerOkFalseAndTheGameGoesOn) {
    const char* bad[] = {
        "this is not json",
        "{\"cmd\": \"step\"",  // cut short
        "[1, 2, 3]",           // JSON, but no command object
        "{\"frames\": 1}",     // no cmd
        "{\"cmd\": 42}",
        "{\"cmd\": \"dance\"}",
        "{\"cmd\": \"get\", \"path\": \"/No/Such/Object\"}",
        "{\"cmd\": \"get\"}",
        "{\"cmd\": \"get\", \"path\": 5}",
        "{\"cmd\": \"step\", \"frames\": \"ten\"}",
        "{\"cmd\": \"step\", \"frames\": 1.5}",
        "{\"cmd\": \"step\", \"frames\": -1}",
        "{\"cmd\": \"step\", \"seconds\": 1, \"frames\": 1}",
        "{\"cmd\": \"tap\", \"x\": \"left\", \"y\": 3}",
        "{\"cmd\": \"find\"}",
        "{\"cmd\": \"find\", \"component\": \"NoSuchType\"}",
        "{\"cmd\": \"find\", \"binding\": \"NoDot\"}",
        "{\"cmd\": \"key\", \"key\": 1}",
        "{\"cmd\": \"setpref\", \"key\": \"x\", \"float\": \"a\"}",
        "{\"cmd\": \"screenshot\"}",
        "{\"cmd\": \"tree\", \"path\": \"/Nope\"}",
    };
    // Nesting is refused before anything is built from it, and values are never echoed whole.
    const std::string deep =
        "{\"cmd\": \"step\", \"frames\": " + std::string(30000, '[') + std::string(30000, ']') + "}";
    const std::string nested = "{\"cmd\": \"setpref\", \"key\": \"x\", \"int\": " + std::string(20, '[') +
                               std::string(5000, '7') + std::string(20, ']') + "}";
    const std::string longNumber = "{\"cmd\": \"step\", \"frames\": 0." + std::string(5000, '5') + "}";
    // Texts that come back in an error come back as a short prefix, whichever command echoes them.
    const std::string huge(1 << 20, 'p');
    // Every command puts the long text into a field that its error could quote. /Canvas and
    // LayoutRect are real, so the invoke refusals come from the component or the method and not
    // from the part before it.
    std::vector<std::string> echoing;
    for (const json& command :
         {json{{"cmd", huge}}, json{{"cmd", "get"}, {"path", "/" + huge}}, json{{"cmd", "find"}, {"component", huge}},
          json{{"cmd", "find"}, {"binding", huge}}, json{{"cmd", "screenshot"}, {"file", "/no/such/folder/" + huge}},
          json{{"cmd", "invoke"}, {"path", "/Canvas"}, {"component", huge}, {"method", "x"}},
          json{{"cmd", "invoke"}, {"path", "/Canvas"}, {"component", "LayoutRect"}, {"method", huge}}}) {
        echoing.push_back(command.dump());
    }
    for (const std::string& line : {deep, nested, longNumber}) echoing.push_back(line);
    for (const std::string& line : echoing) {
        const json a = game.AskLine(line);
        EXPECT_EQ(a["ok"], false) << line.substr(0, 80);
        EXPECT_LT(a.dump().size(), 300u) << a.dump().substr(0, 300);
    }
    // Here the reason counts too: 30000 open brackets must be stopped by the depth limit and not
    // by a later type check on frames.
    EXPECT_NE(game.AskLine(deep)["error"].get<std::string>().find("nests deeper"), std::string::npos);
    for (const char* line : bad) {
        const json a = game.AskLine(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_TRUE(a.contains("error") && a["error"].is_string() && !a["error"].get<std::string>().empty())
            << line << " -> " << a;
        // A line answered twice or not at all would leave the answers out of step, and this
        // command would get the wrong one.
        EXPECT_EQ(game.Ask({{"cmd", "get"}, {"path", "/Canvas"}})["ok"], true) << "the next command after " << line;
    }
    game.SendLine("");  // a blank line is no command and gets no answer
    // Frame 1 shows that none of the refused steps above advanced the game.
    EXPECT_EQ(game.Ask({{"cmd", "step"}})["frame"], 1);
    game.CloseInput();
    EXPECT_EQ(game.Wait(), 0) << "the end of input ends the run cleanly";
}

// Where the game's own save location cannot serve, the game plays on in memory: "saved" then
// never claims the disk.
TEST(DriverSaveTest, SetprefIsNotSavedInTheMemoryThatStandsInForASave) {
    const fs::path data = TempPath("qd_fallback_data");
    fs::create_directories(data / "quizdeck" / "prefs.sqlite3");  // a folder where the save goes
    const char* before = std::getenv("XDG_DATA_HOME");
    // Kept to be put back at the end, since the environment belongs to the whole test process. The
    // text is copied because setenv may make the pointer from getenv invalid.
    const std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    qd::Options options = qd::TestOptions(7);
    // With no path given, the game looks for its own save location, which XDG_DATA_HOME now points
    // into the prepared folder. The variable must be set before Start.
    options.prefs.clear();
    options.scene = kScene;
    std::string error;
    auto session = qd::GameSession::Start(options, QD_BINARY, error);
    ASSERT_NE(session, nullptr) << error;
    ASSERT_TRUE(qd::Prefs::Store().IsInMemory());
    qd::Driver driver(*session, qd::Driver::Echo::QUIET);
    EXPECT_EQ(qd::AskChecked(driver, {{"cmd", "setpref"}, {"key", "QuizCash"}, {"int", 5}})["saved"], false);
    EXPECT_EQ(qd::AskChecked(driver, {{"cmd", "prefs"}})["prefs"]["QuizCash"], 5);
    session.reset();
    qd::Prefs::Install(nullptr);
    if (before) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again, since an empty one is not the same as a
        // missing one.
        unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(data);
}

TEST(CommandLineTest, StartupFailuresAndTheHeadlessScreenshot) {
    {
        Quizdeck broken({"--drive", "--prefs", ":memory:", "--scene", std::string(QD_TEST_DATA) + "/scenes/none.json"});
        EXPECT_EQ(broken.Wait(), 1);
        EXPECT_NE(broken.Stderr().find("none.json"), std::string::npos) << broken.Stderr();
        EXPECT_EQ(broken.ReadLine(1000), std::nullopt) << "no answers from a game that did not start";
    }
    // In turn: an unknown option, a frame rate of zero, two modes at once, a size that is not two
    // numbers, an option without its value, and a screenshot file without the headless mode.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--fly"},
                                                 {"--fps", "0"},
                                                 {"--headless", "--drive"},
                                                 {"--size", "12"},
                                                 {"--seed"},
                                                 {"--screenshot", "x.png"}}) {
        Quizdeck usage(args);
        EXPECT_EQ(usage.Wait(), 2) << args[0];
        EXPECT_NE(usage.Stderr().find("usage:"), std::string::npos) << args[0];
    }

    {
        // A --prefs path that is not a save is refused untouched; so is a second game on one save.
        const fs::path folder = TempPath("qd_prefs_folder");
        fs::create_directories(folder / "keep");
        Quizdeck refused({"--drive", "--prefs", folder.string(), "--assets", QD_TEST_ASSETS, "--scene", kScene});
        EXPECT_EQ(refused.Wait(), 2);
        EXPECT_NE(refused.Stderr().find("folder"), std::string::npos) << refused.Stderr();
        EXPECT_TRUE(fs::is_directory(folder / "keep"));
        // Only keep may be in the folder, so no save file was created there, and the next check
        // does the same for a lock file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "something was put in it";
        EXPECT_FALSE(fs::exists(folder.string() + ".lock"));

        const fs::path save = folder / "prefs.sqlite3";
        Quizdeck first({"--drive", "--prefs", save.string(), "--assets", QD_TEST_ASSETS, "--scene", kScene});
        // Besides writing a value, this answer proves that the first game is up and holds the
        // save, so the second is sure to be the one turned away.
        ASSERT_EQ(first.Ask({{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 3}})["saved"], true);
        Quizdeck second({"--drive", "--prefs", save.string(), "--assets", QD_TEST_ASSETS, "--scene", kScene});
        EXPECT_EQ(second.Wait(), 1);
        EXPECT_NE(second.Stderr().find("already running"), std::string::npos) << second.Stderr();
        EXPECT_EQ(first.Ask({{"cmd", "prefs"}})["prefs"]["CURRENT_STAGE_INDEX"], 3);
        first.Ask({{"cmd", "quit"}});
        EXPECT_EQ(first.Wait(), 0);
        fs::remove_all(folder);
    }

    const fs::path shot = TempPath("qd_headless") += ".png";
    Quizdeck headless({"--headless", "--frames", "3", "--size", "270x480", "--screenshot", shot.string(), "--prefs",
                       ":memory:", "--assets", QD_TEST_ASSETS, "--scene", kScene});
    EXPECT_EQ(headless.Wait(), 0) << headless.Stderr();
    const std::string png = ReadFile(shot);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // 270 is 1 * 256 + 14, so the width needs its two lowest bytes, 18 and 19; one byte alone
    // would read 14.
    EXPECT_EQ(static_cast<unsigned char>(png[19]) | (static_cast<unsigned char>(png[18]) << 8), 270);
    fs::remove(shot);
}

}  // namespace
