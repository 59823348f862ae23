// The real game on outputs of several shapes through the driver: on a phone taller than 9:16 the
// canvas grows in height, the menu's background reaches every edge of the picture, a popup's
// close button sits at the top of the tall canvas and its bottom button at the bottom, and taps
// there land on them; a tablet keeps the reference canvas with bars at its sides. A game whose
// window turns into a phone's shape mid-play shows what a game started in that shape shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Canvas.h"
#include "engine/core/World.h"
#include "engine/render/Png.h"
#include "engine/render/SdlRenderer.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

struct ScreenShape {
    const char* what;
    int w, h;
    bool sideBars;
};

std::array<int, 3> PixelAt(const Pixels& p, int x, int y) {
    const std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
    return {px[0], px[1], px[2]};
}

TEST(ScreenShapeTest, TheCanvasFollowsTheScreensShapeAndTapsLandWhereThingsAreDrawn) {
    const ScreenShape shapes[] = {
        {"a phone, 390 x 844", 390, 844, false},
        {"a narrower phone, 360 x 780", 360, 780, false},
        {"the reference shape, 540 x 960", 540, 960, false},
        {"a tablet, 820 x 1180", 820, 1180, true},
    };
    const std::array<int, 3> kBar{22, 27, 44};
    for (const ScreenShape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        Options options = TestOptions(7);
        options.width = shape.w;
        options.height = shape.h;
        std::string error;
        auto session = GameSession::Start(options, QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        Driver driver(*session, Driver::Echo::QUIET);
        AskChecked(driver, {{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 3}});
        AskChecked(driver, {{"cmd", "step"}, {"seconds", 4}});

        const Vec2 expected = CanvasSizeFor(shape.w, shape.h);
        const json menu = AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas"}});
        ASSERT_EQ(menu["canvas"].size(), 2u) << menu;
        EXPECT_NEAR(menu["canvas"][0].get<double>(), 1080.0, 1e-3);
        EXPECT_NEAR(menu["canvas"][1].get<double>(), expected.y, 1e-2);
        EXPECT_NEAR(menu["rect"][3].get<double>(), expected.y, 1e-2) << "the screen stretches over the canvas";

        const fs::path shot = TempPath("qd_shape") += ".png";
        AskChecked(driver, {{"cmd", "screenshot"}, {"file", shot.string()}});
        auto pixels = Png::LoadFile(shot, error);
        fs::remove(shot);
        ASSERT_TRUE(pixels) << error;
        ASSERT_EQ(pixels->width, shape.w);
        ASSERT_EQ(pixels->height, shape.h);
        const std::array<int, 3> ground{menu["color"][0], menu["color"][1], menu["color"][2]};
        const int midX = shape.w / 2, midY = shape.h / 2;
        EXPECT_EQ(PixelAt(*pixels, midX, 0), ground) << "top edge";
        EXPECT_EQ(PixelAt(*pixels, midX, shape.h - 1), ground) << "bottom edge";
        EXPECT_EQ(PixelAt(*pixels, 0, midY), shape.sideBars ? kBar : ground) << "left edge";
        EXPECT_EQ(PixelAt(*pixels, shape.w - 1, midY), shape.sideBars ? kBar : ground) << "right edge";

        // The levels popup: its close button hugs the canvas's top, its practice button the bottom.
        AskChecked(driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}});
        AskChecked(driver, {{"cmd", "step"}, {"seconds", 1}});
        const json close = AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas/Levels Popup/Close"}});
        const json practice = AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas/Levels Popup/Practice"}});
        const double closeTop = close["rect"][1].get<double>() + close["rect"][3].get<double>();
        EXPECT_GT(closeTop, expected.y - 250.0) << close;
        EXPECT_LE(closeTop, expected.y);
        EXPECT_LT(practice["rect"][1].get<double>(), 150.0) << practice;
        // A tap at a button's centre lands on it (or a part of it) and presses it.
        auto tapCentre = [&](const json& button, const std::string& path) {
            const json& r = button["rect"];
            const json hit = AskChecked(driver, {{"cmd", "tap"},
                                                 {"x", r[0].get<double>() + r[2].get<double>() / 2},
                                                 {"y", r[1].get<double>() + r[3].get<double>() / 2}});
            EXPECT_TRUE(hit["hit"].is_string() && hit["hit"].get<std::string>().rfind(path, 0) == 0) << hit;
            AskChecked(driver, {{"cmd", "step"}, {"seconds", 1.5}});
        };
        tapCentre(close, "/Main Canvas/Levels Popup/Close");
        EXPECT_EQ(AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas/Levels Popup"}})["activeInHierarchy"],
                  false);
        AskChecked(driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}});
        AskChecked(driver, {{"cmd", "step"}, {"seconds", 1}});
        tapCentre(practice, "/Main Canvas/Levels Popup/Practice");
        EXPECT_EQ(AskChecked(driver, {{"cmd", "get"}, {"path", "/Slide Canvas"}})["activeInHierarchy"], true);
    }
}

// The levels popup scrolled to its end, drawn at 390 x 844; `resizeFrom` set: the game ran in
// that window size up to the drawing and the window took the phone's shape just before it.
Pixels ScrolledLevelsOnAPhone(std::optional<std::pair<int, int>> resizeFrom) {
    Options options = TestOptions(7);
    options.width = resizeFrom ? resizeFrom->first : 390;
    options.height = resizeFrom ? resizeFrom->second : 844;
    std::string error;
    auto session = GameSession::Start(options, QD_BINARY, error);
    EXPECT_NE(session, nullptr) << error;
    if (!session) return {};
    Driver driver(*session, Driver::Echo::QUIET);
    AskChecked(driver, {{"cmd", "setpref"}, {"key", "CURRENT_STAGE_INDEX"}, {"int", 12}});
    AskChecked(driver, {{"cmd", "step"}, {"seconds", 4}});
    AskChecked(driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}});
    AskChecked(driver, {{"cmd", "step"}, {"seconds", 1}});
    AskChecked(driver, {{"cmd", "wheel"}, {"x", 540}, {"y", 900}, {"notches", -1000}});
    AskChecked(driver, {{"cmd", "step"}, {"seconds", 0.5}});
    auto renderer = SdlRenderer::CreateHeadless(390, 844, error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return {};
    World& world = session->GetWorld();
    world.SetCanvasSize(renderer->CanvasSize());
    renderer->Render(world);
    auto pixels = renderer->ReadPixels(error);
    EXPECT_TRUE(pixels) << error;
    return pixels ? *pixels : Pixels{};
}

TEST(ScreenShapeTest, AWindowTurnedIntoAPhonesShapeShowsWhatAGameStartedThereShows) {
    const Pixels started = ScrolledLevelsOnAPhone(std::nullopt);
    for (auto from : {std::pair{540, 960}, std::pair{820, 1180}}) {
        SCOPED_TRACE(std::to_string(from.first) + " x " + std::to_string(from.second));
        const Pixels resized = ScrolledLevelsOnAPhone(from);
        ASSERT_EQ(resized.rgba.size(), started.rgba.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < started.rgba.size(); ++i) differ += resized.rgba[i] != started.rgba[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "bytes that differ";
    }
}

}  // namespace
}  // namespace qd
