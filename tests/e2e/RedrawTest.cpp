// The real game's screens, frame after frame, on a renderer that draws again only where something
// changed (as a window drawn in software does) beside one that draws every frame whole: they
// show the same pixels through the intro, the levels popup sliding in, scrolled and closed, and
// the stage opening.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/SdlRenderer.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

class RedrawTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        changes = SdlRenderer::CreateHeadless(270, 480, error);
        whole = SdlRenderer::CreateHeadless(270, 480, error);
        ASSERT_TRUE(changes && whole) << error;
    }

    /// One frame on both renderers; false (with a failure) when their pixels differ.
    bool Frame(const char* what) {
        GameHarness::Frames(1);
        World& world = session->GetWorld();
        if (changes->RenderIfChanged(world)) {
            ++drawn;
            if (changes->Stats().paintedPixels < 270LL * 480LL) ++drawnInPart;
        }
        whole->Render(world);
        std::string error;
        auto got = changes->ReadPixels(error);
        auto want = whole->ReadPixels(error);
        if (!got || !want) {
            ADD_FAILURE() << error;
            return false;
        }
        ++frame;
        if (got->rgba == want->rgba) return true;
        std::size_t i = 0;
        while (got->rgba[i] == want->rgba[i]) ++i;
        ADD_FAILURE() << what << ", frame " << frame << ": first differing pixel at (" << (i / 4) % 270 << ", "
                      << (i / 4) / 270 << ")";
        return false;
    }
    bool Watch(int frames, const char* what) {
        for (int k = 0; k < frames; ++k)
            if (!Frame(what)) return false;
        return true;
    }
    /// Frames until the button at `path` takes a click.
    bool ClickWhenReady(const std::string& path) {
        for (int k = 0; k < 1800; ++k) {
            if (Run({{"cmd", "click"}, {"path", path}})["ok"] == true) return true;
            if (!Frame(path.c_str())) return false;
        }
        ADD_FAILURE() << "never clickable: " << path;
        return false;
    }

    std::unique_ptr<SdlRenderer> changes, whole;
    int frame = 0;
    int drawn = 0;
    int drawnInPart = 0;
};

TEST_F(RedrawTest, DrawingOnlyWhatChangedShowsWhatDrawingAllShows) {
    ASSERT_TRUE(Watch(240, "the intro"));
    ASSERT_TRUE(ClickWhenReady("/Main Canvas/Buttons/Levels"));
    ASSERT_TRUE(Watch(90, "the popup sliding in"));
    for (int notch = 0; notch < 6; ++notch) {
        ASSERT_TRUE(Run({{"cmd", "wheel"}, {"x", 540}, {"y", 960}, {"notches", -1}})["ok"]);
        ASSERT_TRUE(Watch(5, "scrolled"));
    }
    ASSERT_TRUE(Run({{"cmd", "key"}, {"key", "escape"}})["ok"]);
    ASSERT_TRUE(Watch(90, "the popup closing"));
    ASSERT_TRUE(ClickWhenReady("/Main Canvas/Buttons/Play"));
    ASSERT_TRUE(Watch(240, "the stage opening"));
    EXPECT_GT(drawnInPart, 50) << "the screens were expected to move in parts (" << drawn << " frames drawn)";
}

}  // namespace
}  // namespace qd
