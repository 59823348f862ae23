// A template the main scene only makes later in play (the quiz card, dealt after a heart is spent)
// is broken: the game refuses to start, in every mode, naming the template's file and place,
// instead of starting and leaving a blank screen when the card is due.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace qd {
namespace {

/// The shipped assets with one template file replaced.
class TemplateAssets {
public:
    TemplateAssets(const std::string& name, const std::string& text) : root(TempPath("qd_template_assets")) {
        fs::create_directories(root / "templates");
        for (const fs::directory_entry& entry : fs::directory_iterator(QD_TEST_ASSETS)) {
            if (entry.path().filename() != "templates")
                fs::create_symlink(entry.path(), root / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QD_TEST_ASSETS) / "templates")) {
            if (entry.path().filename() != name)
                fs::create_symlink(entry.path(), root / "templates" / entry.path().filename());
        }
        std::ofstream(root / "templates" / name, std::ios::binary) << text;
    }
    ~TemplateAssets() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    TemplateAssets(const TemplateAssets&) = delete;
    TemplateAssets& operator=(const TemplateAssets&) = delete;

    fs::path root;
};

TEST(BrokenTemplateTest, TheGameDoesNotStartHalfWired) {
    struct Case {
        std::string text;
        std::string error;  // after "templates/QuizCard.json: "
    };
    const Case cases[] = {
        {"garbage{", "invalid JSON"},
        {R"({"name": "Quiz Card", "children": [{"name": "Face", "components": [{"type": "Nope"}]}]})",
         "/children/0/components/0/type: unknown component type \"Nope\""},
    };
    const fs::path shot = TempPath("qd_template_shot") += ".png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TemplateAssets assets("QuizCard.json", c.text);
        const std::string where = "/quizCardTemplate: templates/QuizCard.json: " + c.error;

        std::string error;
        EXPECT_EQ(GameSession::Start(TestOptions(7, assets.root.string()), QD_BINARY, error), nullptr);
        EXPECT_TRUE(error.starts_with("cannot start: scenes/main.json: /objects/")) << error;
        EXPECT_NE(error.find(where), std::string::npos) << error;

        Quizdeck driver({"--drive", "--prefs", ":memory:", "--assets", assets.root.string()});
        EXPECT_EQ(driver.Wait(), 1);
        EXPECT_NE(driver.Stderr().find(where), std::string::npos) << driver.Stderr();
        EXPECT_EQ(driver.ReadLine(1000), std::nullopt) << "no answers from a game that did not start";

        Quizdeck headless({"--headless", "--frames", "3", "--size", "270x480", "--screenshot", shot.string(), "--prefs",
                           ":memory:", "--assets", assets.root.string()});
        EXPECT_EQ(headless.Wait(), 1);
        EXPECT_NE(headless.Stderr().find(where), std::string::npos) << headless.Stderr();
        EXPECT_FALSE(fs::exists(shot));
    }

    // The shipped templates all pass the same check.
    Quizdeck shipped({"--headless", "--frames", "3", "--size", "270x480", "--screenshot", shot.string(), "--prefs",
                      ":memory:", "--assets", QD_TEST_ASSETS});
    EXPECT_EQ(shipped.Wait(), 0) << shipped.Stderr();
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(shot);
}

}  // namespace
}  // namespace qd
