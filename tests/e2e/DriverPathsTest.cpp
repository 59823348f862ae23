// Paths the automation driver answers with, on the real scene where sibling names repeat (one
// "Level Button" per stage): every path names one object, and get, click and tree take them back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "content/Informations.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

using nlohmann::json;

// Both tests raise the saved stage index, open the levels popup through driver commands, and then
// tell its equally named buttons apart by a zero-based index in brackets. The first compares the
// paths and rects reported by find, get, tree and a refused click; the second checks that an
// indexed click acts on the button it names. The steps between commands give the entrance and the
// popup their frames, so they must stay in this order.
const std::string kGrid = "/Main Canvas/Levels Popup/Scroll/Content";

class DriverPathsTest : public GameHarness {};

TEST_F(DriverPathsTest, RepeatedNamesCarryTheirPlaceAndEveryPathNamesOneObject) {
    Informations::SetStageIndex(6);
    Run({{"cmd", "step"}, {"frames", 182}});
    ASSERT_TRUE(Run({{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}})["ok"]);
    Run({{"cmd", "step"}, {"frames", 30}});
    const json found = Run({{"cmd", "find"}, {"component", "LevelButton"}});
    ASSERT_TRUE(found["ok"]);
    ASSERT_GT(found["paths"].size(), 5u);
    std::set<std::string> distinct;
    // A set drops repeats, so equal sizes mean no two buttons were given the same path.
    for (const json& path : found["paths"]) distinct.insert(path.get<std::string>());
    EXPECT_EQ(distinct.size(), found["paths"].size());
    EXPECT_EQ(found["paths"][4], kGrid + "/Level Button[4]");

    const json fifth = Run({{"cmd", "get"}, {"path", kGrid + "/Level Button[4]/Clear"}});
    ASSERT_TRUE(fifth["ok"]) << fifth;
    const json plain = Run({{"cmd", "get"}, {"path", kGrid + "/Level Button/Clear"}});
    ASSERT_TRUE(plain["ok"]) << "a name without its index is the first of its kind";
    const json first = Run({{"cmd", "get"}, {"path", kGrid + "/Level Button[0]/Clear"}});
    // The same rect as [0] shows where the bare name leads; the fifth button's different rect
    // below rules out that every path gives one answer.
    EXPECT_EQ(plain["rect"], first["rect"]);
    EXPECT_EQ(first["text"], "1");
    EXPECT_EQ(fifth["text"], "5");
    EXPECT_NE(fifth["rect"], first["rect"]);

    const json tree = Run({{"cmd", "tree"}, {"path", kGrid}});
    ASSERT_TRUE(tree["ok"]);
    EXPECT_EQ(tree["tree"]["children"][2]["path"], kGrid + "/Level Button[2]");
    EXPECT_EQ(tree["tree"]["children"][2]["children"][0]["path"], kGrid + "/Level Button[2]/Normal");
    EXPECT_EQ(Run({{"cmd", "find"}, {"name", "Play"}})["paths"][0], "/Main Canvas/Buttons/Play")
        << "unique names as before";

    // A refused click names the very object it was asked of.
    const json refused = Run({{"cmd", "click"}, {"path", kGrid + "/Level Button[3]/Normal"}});
    ASSERT_EQ(refused["ok"], false);
    // The quotes are part of the search, so the whole path has to come back, its index included.
    EXPECT_NE(refused["error"].get<std::string>().find("\"" + kGrid + "/Level Button[3]/Normal\""), std::string::npos)
        << refused;

    // An index out of range, negative, not a number or left empty is refused; none of them falls
    // back to the first button.
    for (const char* bad : {"/Level Button[99999]", "/Level Button[-1]", "/Level Button[x]", "/Level Button[]"}) {
        EXPECT_EQ(Run({{"cmd", "get"}, {"path", kGrid + bad}})["ok"], false) << bad;
    }
}

TEST_F(DriverPathsTest, AClickOnTheFifthStageButtonReviewsTheFifthStage) {
    Informations::SetStageIndex(6);
    Run({{"cmd", "step"}, {"frames", 182}});
    ASSERT_TRUE(Run({{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}})["ok"]);
    Run({{"cmd", "step"}, {"frames", 30}});
    const json clicked = Run({{"cmd", "click"}, {"path", kGrid + "/Level Button[4]/Clear"}});
    ASSERT_TRUE(clicked["ok"]) << clicked;
    Run({{"cmd", "step"}, {"frames", 60}});
    const json banner = Run({{"cmd", "get"}, {"path", "/Game Canvas/Game Panel/Level Box/Number"}});
    ASSERT_TRUE(banner["ok"]) << banner;
    // Index 4 is stage 5, since paths count from zero and the stage numbers from one.
    EXPECT_EQ(banner["text"], "5");
}

}  // namespace
}  // namespace qd
