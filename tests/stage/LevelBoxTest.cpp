// The level banner from its template: zoom in over the given duration, a 2 s hold, a 0.4 s zoom
// out, then the callback. A tween made between frames starts in the next frame, so a chain of
// d seconds completes d * 60 + 1 frames after the call.

#include "StageTestSupport.h"
#include "engine/widgets/OpacityGroup.h"
#include "stage/LevelBox.h"

namespace qd::stagetest {
namespace {

class LevelBoxTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        object = Instantiate("templates/LevelBox", &Panel());
        box = object->GetComponent<LevelBox>();
        group = object->GetComponent<OpacityGroup>();
        rect = object->GetComponent<LayoutRect>();
    }
    GameObject* object = nullptr;
    LevelBox* box = nullptr;
    OpacityGroup* group = nullptr;
    LayoutRect* rect = nullptr;
};

TEST_F(LevelBoxTest, ANewBannerIsSwitchedOffAndTransparent) {
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(group->alpha, 0.0f);
}

struct ShowCase {
    int stageIndex;
    float duration;
    const char* shown;
};

TEST_F(LevelBoxTest, ShowsTheNumberFromOneAndHoldsTwoSecondsWhateverTheZoomTime) {
    for (ShowCase c : {ShowCase{0, 0.3f, "1"}, ShowCase{9, 0.5f, "10"}}) {
        SCOPED_TRACE(c.shown);
        GameObject* fresh = Instantiate("templates/LevelBox", &Panel());
        LevelBox* banner = fresh->GetComponent<LevelBox>();
        LayoutRect* r = fresh->GetComponent<LayoutRect>();
        OpacityGroup* g = fresh->GetComponent<OpacityGroup>();
        int calls = 0;
        banner->ShowAndHide(c.stageIndex, c.duration, [&] { ++calls; });
        EXPECT_TRUE(fresh->ActiveSelf());
        EXPECT_EQ(r->scale.x, 1.5f);
        EXPECT_EQ(banner->levelText->text, c.shown);
        int zoomFrames = static_cast<int>(c.duration * 60.0f + 0.5f);
        Frames(zoomFrames + 1);
        EXPECT_FLOAT_EQ(g->alpha, 1.0f);
        EXPECT_FLOAT_EQ(r->scale.x, 1.0f);
        int total = zoomFrames + 120 + 24;
        int frame = FramesUntil([&] { return calls > 0; });
        EXPECT_NEAR(frame + zoomFrames + 1, total + 1, 1);
        EXPECT_FLOAT_EQ(g->alpha, 0.0f);
        EXPECT_FLOAT_EQ(r->scale.x, 1.5f);
        EXPECT_TRUE(fresh->ActiveSelf()) << "the caller destroys it";
        Step(1.0);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(LevelBoxTest, WithoutACallbackTheSequenceEndsSilently) {
    box->ShowAndHide(2, 0.3f);
    Frames(200);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(box->levelText->text, "3");
}

}  // namespace
}  // namespace qd::stagetest
