// One carousel box on its own: its entrance at the right edge, the three places of its cycle with
// their poses and timings, and its content shown only in the centre.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/widgets/OpacityGroup.h"
#include "slide/SlideTestSupport.h"

namespace qd::slidetest {
namespace {

using Position = QuizBox::PositionType;

// Exercises boxes made straight from the template under the game panel. No run is started, so each
// move comes from the test's own calls to MoveToNext.
class QuizBoxTest : public SlideTest {
protected:
    QuizBox& NewBox() {
        std::string error;
        GameObject* made = SceneLoader::Instantiate(world, "templates/QuizBox", &Panel(), error);
        EXPECT_NE(made, nullptr) << error;
        return *made->GetComponent<QuizBox>();
    }
    static float Alpha(QuizBox& box) { return box.Owner().GetComponent<OpacityGroup>()->alpha; }
    static LayoutRect& Rect(QuizBox& box) { return *box.Owner().GetComponent<LayoutRect>(); }
};

TEST_F(QuizBoxTest, ANewBoxWaitsInvisibleForAThirdOfASecondThenFadesToSixTenthsAtTheRightEdge) {
    QuizBox& box = NewBox();
    Frames(1);  // its start step
    EXPECT_EQ(box.currentPositionType, Position::PREVIOUS);
    EXPECT_FALSE(ContentShown(box));
    EXPECT_FLOAT_EQ(Rect(box).anchorMin.x, 0.92f);
    // The box spans 0.8 of the panel's width, from 0.92 to 1.72. Before scaling, just the strip
    // from 0.92 to 1.0 lies inside the panel.
    EXPECT_FLOAT_EQ(Rect(box).anchorMax.x, 1.72f);
    EXPECT_FLOAT_EQ(Rect(box).scale.x, 0.9f);
    const int visible = FramesUntil([&] { return Alpha(box) > 0.0f; });
    // At 60 frames a second 0.3 s is 18 frames, and the 0.2 s fade below is 12. One frame of slack
    // covers where the step falls.
    EXPECT_NEAR(visible, 18, 1) << "invisible for 0.3 s";
    const int faded = FramesUntil([&] { return Alpha(box) >= 0.6f - 1e-4f; });
    EXPECT_NEAR(faded, 12, 1) << "at 0.6 within 0.2 s";
    Step(1.0);
    EXPECT_FLOAT_EQ(Alpha(box), 0.6f);
}

TEST_F(QuizBoxTest, MoveToNextReachesTheNextPlaceAndCallsBackAThirdOfASecondLaterFromEveryPosition) {
    struct Case {
        Position from;
        Position to;
        float anchorMinX, anchorMaxX, scale, alpha;
    };
    const Case cases[] = {
        {Position::PREVIOUS, Position::CURRENT, 0.07f, 0.93f, 1.0f, 1.0f},
        {Position::CURRENT, Position::NEXT, -0.72f, 0.08f, 0.9f, 0.6f},
        {Position::NEXT, Position::PREVIOUS, 0.92f, 1.72f, 0.9f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        QuizBox& box = NewBox();
        Step(1.0);
        // The place is set by hand while the box still stands at the right edge. Each case
        // therefore checks the pose it ends in, not the path from its true starting pose.
        box.currentPositionType = c.from;
        bool called = false;
        EXPECT_EQ(box.MoveToNext([&] { called = true; }), &box);
        // The place changes within the call; the pose and the callback follow over the next
        // frames.
        EXPECT_EQ(box.currentPositionType, c.to);
        EXPECT_NEAR(FramesUntil([&] { return called; }), 18, 1);
        // The callback is not taken as the end of all motion, so another second lets any remaining
        // fade settle before the pose is compared.
        Step(1.0);
        EXPECT_NEAR(Rect(box).anchorMin.x, c.anchorMinX, 1e-4f);
        EXPECT_NEAR(Rect(box).anchorMax.x, c.anchorMaxX, 1e-4f);
        EXPECT_NEAR(Rect(box).anchorMin.y, 0.03f, 1e-4f);
        EXPECT_NEAR(Rect(box).anchorMax.y, 0.97f, 1e-4f);
        EXPECT_NEAR(Rect(box).scale.x, c.scale, 1e-4f);
        EXPECT_NEAR(Alpha(box), c.alpha, 1e-4f);
        // Removes the box so that the next case has the panel to itself.
        world.Destroy(&box.Owner());
    }
}

TEST_F(QuizBoxTest, AtAnUnknownPlaceMoveToNextChangesNothingButStillCallsBack) {
    QuizBox& box = NewBox();
    Step(1.0);
    // 7 is outside the three places of the cycle. The callback must still come after the usual 18
    // frames, so a caller waiting for it can go on, while place, anchors and alpha stay as they
    // were.
    box.currentPositionType = static_cast<Position>(7);
    LogCapture log;
    bool called = false;
    box.MoveToNext([&] { called = true; });
    EXPECT_TRUE(log.HasError("QuizBox::MoveToNext"));
    EXPECT_NEAR(FramesUntil([&] { return called; }), 18, 1);
    EXPECT_EQ(static_cast<int>(box.currentPositionType), 7);
    EXPECT_FLOAT_EQ(Rect(box).anchorMin.x, 0.92f);
    EXPECT_FLOAT_EQ(Alpha(box), 0.6f);
}

TEST_F(QuizBoxTest, ContentShowsOnlyOnceTheBoxHasArrivedInTheCentreAndHidesTheMomentItLeaves) {
    QuizBox& box = NewBox();
    Step(1.0);
    box.MoveToNext();
    EXPECT_FALSE(ContentShown(box));
    // The content appears at the end of the 0.3 s move, not at its start, although the place
    // already reads as the centre from the call on.
    EXPECT_NEAR(FramesUntil([&] { return ContentShown(box); }), 18, 1);
    EXPECT_FLOAT_EQ(Alpha(box), 1.0f);
    // No frame passes between this call and the next, yet the second one already starts from the
    // left edge, because the place is updated at once.
    box.MoveToNext();
    EXPECT_FALSE(ContentShown(box)) << "hidden in the call, before any frame";
    box.MoveToNext();  // from the left edge back to the right: invisible at once
    EXPECT_FLOAT_EQ(Alpha(box), 0.0f);
    EXPECT_FALSE(ContentShown(box));
}

}  // namespace
}  // namespace qd::slidetest
