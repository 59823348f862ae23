// The objects the game reaches across screens (the stage screen and its wrong-answer offer from
// the cards, the menu screen from the level buttons, the screens' root from the menu) are authored
// references: a scene without one of them fails to load, naming the path, instead of loading and
// logging at the first press that needs it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "support/GameHarness.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

class AuthoredPathsTest : public WorldTest {};

/// The shipped main scene with the object named `from` named `to` instead.
std::string MainSceneRenaming(const std::string& from, const std::string& to) {
    std::string text = ReadFile(fs::path(QD_TEST_ASSETS) / "scenes" / "main.json");
    const std::string key = "\"name\": \"" + from + "\"";
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at != std::string::npos) text.replace(at, key.size(), "\"name\": \"" + to + "\"");
    return text;
}

TEST_F(AuthoredPathsTest, ASceneWithoutAnObjectTheGameReachesFailsToLoadNamingIt) {
    Resources::SetRoot(QD_TEST_ASSETS);
    struct Case {
        const char* what;
        std::string scene;
        std::string error;
    };
    // A card alone in its scene stands for a card dealt where the stage screen is not.
    const Case cases[] = {
        {"the card base's stage screen", R"({"objects": [{"template": "templates/DescriptionCard"}]})",
         "templates/DescriptionCard.json: /components/3/gameCanvasController: no object at \"/Game Canvas\""},
        {"the quiz card's wrong-answer offer", MainSceneRenaming("Wrong Answer Offer", "Offer"),
         "templates/QuizCard.json: /components/3/wrongAnswerOffer: no object at \"/Game Canvas/Wrong Answer Offer\""},
        {"the level button's menu screen", R"({"objects": [{"template": "templates/LevelButton"}]})",
         "templates/LevelButton.json: /components/0/mainCanvas: no object at \"/Main Canvas\""},
        {"the menu's canvas manager", MainSceneRenaming("Canvas Manager", "Manager"),
         "scenes/main.json: /objects/1/components/1/canvasManager: no object at \"/Canvas Manager\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLoader::ClearCache();
        World fresh;
        std::string error;
        EXPECT_FALSE(SceneLoader::LoadSceneText(fresh, c.scene, "scenes/main.json", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(fresh.Roots().empty()) << "nothing of the failed load stays";
    }
}

}  // namespace
}  // namespace qd
