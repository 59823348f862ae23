// The menu's layout as the player sees it, through the driver, on the reference shape and on a
// tall phone, in both languages: the "out of hearts" hint keeps clear of the play button it
// explains, and the heart, coin and profile pills share the top row at their widest.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>

#include "content/Informations.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

struct Shape {
    const char* what;
    int w, h;
};
const Shape kShapes[] = {{"540 x 960", 540, 960}, {"a phone, 390 x 844", 390, 844}};

/// A canvas rectangle as the driver's "get" answers it: x, y (upwards), width, height.
struct Box {
    double x0, y0, x1, y1;
};
Box BoxOf(const json& got) {
    const json& r = got["rect"];
    const double x = r[0], y = r[1], w = r[2], h = r[3];
    return {x, y, x + w, y + h};
}
/// The distance between two boxes, 0 when they touch or overlap.
double Gap(const Box& a, const Box& b) {
    const double dx = std::max({0.0, b.x0 - a.x1, a.x0 - b.x1});
    const double dy = std::max({0.0, b.y0 - a.y1, a.y0 - b.y1});
    return std::max(dx, dy);
}

class MenuLayoutTest : public testing::Test {
protected:
    /// The menu after its entrance, with `hearts` saved, in English or Turkish.
    void Start(const Shape& shape, bool turkish, int hearts, int coins = 0) {
        Options options = TestOptions(11);
        options.width = shape.w;
        options.height = shape.h;
        std::string error;
        session = GameSession::Start(options, QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        driver = std::make_unique<Driver>(*session, Driver::Echo::QUIET);
        AskChecked(*driver, {{"cmd", "setpref"}, {"key", "CURRENT_HEART_AMOUNT"}, {"int", hearts}});
        AskChecked(*driver, {{"cmd", "setpref"}, {"key", "QuizCash"}, {"int", coins}});
        if (turkish)
            AskChecked(*driver, {{"cmd", "invoke"},
                                 {"path", "/Canvas Manager"},
                                 {"component", "ChangeLanguage"},
                                 {"method", "ChangelanguagetoTurk"}});
        AskChecked(*driver, {{"cmd", "step"}, {"seconds", 4}});
    }
    json Get(const std::string& path) { return AskChecked(*driver, {{"cmd", "get"}, {"path", path}}); }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<Driver> driver;
};

TEST_F(MenuLayoutTest, TheOutOfHeartsHintKeepsClearOfPlay) {
    for (const Shape& shape : kShapes) {
        for (bool turkish : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (turkish ? ", Turkish" : ", English"));
            Start(shape, turkish, 0);
            AskChecked(*driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Play"}});
            AskChecked(*driver, {{"cmd", "step"}, {"seconds", 2}});
            const json hint = Get("/Main Canvas/Heart Hint");
            ASSERT_EQ(hint["alpha"], 1.0) << "the hint is shown";
            const Box text = BoxOf(hint);
            const double canvasHeight = hint["canvas"][1];
            EXPECT_GE(text.y0, 0.0);
            EXPECT_LE(text.y1, canvasHeight);
            for (const char* button : {"Play", "Spin", "Levels", "Settings", "Shop"}) {
                EXPECT_GE(Gap(text, BoxOf(Get(std::string("/Main Canvas/Buttons/") + button))), 24.0) << button;
            }
        }
    }
}

TEST_F(MenuLayoutTest, TheTopRowPillsFitTheirLargestAmountsSideBySideOnScreen) {
    // The heart pill widens with its number; the coin pill's number shrinks into a fixed pill.
    for (const Shape& shape : kShapes) {
        for (bool turkish : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (turkish ? ", Turkish" : ", English"));
            Start(shape, turkish, Informations::kMaxHearts, Informations::kMaxCoins);
            ASSERT_EQ(Get("/Main Canvas/Heart Counter/Amount")["text"], std::to_string(Informations::kMaxHearts));
            ASSERT_EQ(Get("/Main Canvas/Coin Counter/Amount")["text"], std::to_string(Informations::kMaxCoins));
            // What is drawn: the pills' backgrounds, which reach past their objects' rectangles.
            const char* paths[] = {"/Main Canvas/Heart Counter/Background", "/Main Canvas/Coin Counter/Background",
                                   "/Main Canvas/Buttons/Profile"};
            Box pills[3];
            for (int i = 0; i < 3; ++i) {
                const json got = Get(paths[i]);
                pills[i] = BoxOf(got);
                EXPECT_GE(pills[i].x0, 0.0) << paths[i];
                EXPECT_LE(pills[i].x1, got["canvas"][0].get<double>()) << paths[i];
                EXPECT_LE(pills[i].y1, got["canvas"][1].get<double>()) << paths[i];
            }
            EXPECT_GE(Gap(pills[0], pills[1]), 8.0) << "hearts and coins";
            EXPECT_GE(Gap(pills[1], pills[2]), 8.0) << "coins and the profile";
        }
    }
}

}  // namespace
}  // namespace qd
