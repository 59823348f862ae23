// A stage whose quiz has no button for its answer (type 0 or 3, answer 9), no question, or a blank
// button for its right choice is never dealt: the game goes back to the menu, gives back the heart
// spent on it and logs why, as for an unreadable one.

#include <gtest/gtest.h>

#include <string>

#include "content/Informations.h"
#include "engine/core/Log.h"
#include "support/GameHarness.h"
#include "support/TableAssets.h"

namespace qd {
namespace {

TEST(UnplayableStageTest, IsRefusedWithTheHeartGivenBack) {
    for (const char* row : {"Zero,d,0,1", "Three,d,3,1", "Nine,d,1,9", "\"\",d,1,1", "Blank right,d,2,2,a,,c,"}) {
        SCOPED_TRACE(row);
        TableAssets assets{"quizdeck-unplayable",
                           std::string("question,description,type,answer,e01,e02,e03,e04\n") + row};
        std::string error;
        auto session = GameSession::Start(TestOptions(7, assets.root.string()), QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        Driver driver(*session, Driver::Echo::QUIET);
        AskChecked(driver, {{"cmd", "step"}, {"frames", 240}});
        ASSERT_EQ(AskChecked(driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Play"}})["ok"], true);
        AskChecked(driver, {{"cmd", "step"}, {"frames", 600}});
        bool said = false;
        const json log = AskChecked(driver, {{"cmd", "log"}});
        for (const json& line : log["lines"]) {
            said = said || line["text"].get<std::string>().find("cannot be played") != std::string::npos;
        }
        EXPECT_TRUE(said);
        EXPECT_TRUE(AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas"}})["activeInHierarchy"]);
        EXPECT_FALSE(AskChecked(driver, {{"cmd", "get"}, {"path", "/Game Canvas"}})["activeInHierarchy"]);
        EXPECT_EQ(Informations::HeartAmount(), 3) << "the heart spent on it is given back";
        EXPECT_EQ(Informations::StageIndex(), 0);
    }
}

}  // namespace
}  // namespace qd
