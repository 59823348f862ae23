// The stage-clear banner from its template: with duration 3 the halves arrive after 0.45 s, start
// leaving at 2.1 s and the callback comes at 2.55 s, when the second half has left.

#include "StageTestSupport.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/OpacityGroup.h"
#include "stage/StageClear.h"

namespace qd::stagetest {
namespace {

// Drives the banner made from templates/StageClear through Show and Hide, and reads the outcome
// from the two halves, the group's alpha and the audio history. SetUp runs the base fixture first,
// because the banner hangs under the game panel made there. Time passes only as ticked frames, and
// an animation ends one frame later than its seconds give, since its start step takes a frame.
class StageClearTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        AudioDevice::ClearHistory();
        object = Instantiate("templates/StageClear", &Panel());
        banner = object->GetComponent<StageClear>();
        group = object->GetComponent<OpacityGroup>();
    }
    // Compares with the banner's own clip path, so other sounds don't count; needs banner, so call
    // it after SetUp.
    int ClearSounds() const {
        int n = 0;
        for (const PlayedSound& s : AudioDevice::History()) n += s.clip == banner->clearSFX.path ? 1 : 0;
        return n;
    }
    GameObject* object = nullptr;
    StageClear* banner = nullptr;
    OpacityGroup* group = nullptr;
};

TEST_F(StageClearTest, StartsSwitchedOnTransparentWithBothHalvesHidden) {
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(banner->stageObject->anchoredPosition, (Vec2{-400, 0}));
    EXPECT_EQ(banner->clearObject->anchoredPosition, (Vec2{400, 0}));
}

TEST_F(StageClearTest, EntersWithOneSoundHoldsAndCallsBackWhenTheSecondHalfHasLeft) {
    int calls = 0;
    banner->Show(3.0f, [&] {
        ++calls;
        EXPECT_EQ(banner->clearObject->anchoredPosition, (Vec2{400, 0}));
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    });
    EXPECT_EQ(ClearSounds(), 1) << "played at the start";
    // 27 frames for the entry and one for the start step.
    Frames(28);  // 0.45 s
    EXPECT_EQ(banner->stageObject->anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(banner->clearObject->anchoredPosition, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Frames(126 - 28);  // 2.1 s: the hold ends, nothing has moved yet
    EXPECT_EQ(banner->stageObject->anchoredPosition, (Vec2{0, 0}));
    Frames(2);
    EXPECT_NE(banner->stageObject->anchoredPosition, (Vec2{0, 0}));
    int frame = FramesUntil([&] { return calls > 0; });
    // 2.55 s is 153 frames, 154 with the start step, and 128 have passed already.
    EXPECT_NEAR(128 + frame, 154, 1) << "2.55 s";
    // Sixty more frames would bring out a repeated callback or sound.
    Step(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ClearSounds(), 1);
}

TEST_F(StageClearTest, HideWithZeroDurationPlacesTheHalvesAtOnceAndCallsNothing) {
    // Puts the banner in its shown state by hand; it starts hidden, so Hide would otherwise have
    // nothing to change.
    banner->stageObject->anchoredPosition = {0, 0};
    group->alpha = 1.0f;
    int calls = 0;
    banner->Hide(0.0f, [&] { ++calls; });
    EXPECT_EQ(banner->stageObject->anchoredPosition, (Vec2{-400, 0}));
    EXPECT_EQ(group->alpha, 0.0f);
    Frames(10);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qd::stagetest
