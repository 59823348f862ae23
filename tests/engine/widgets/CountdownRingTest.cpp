// The countdown ring in simulated time (one frame 1/60 s): it counts only after Start, drains its
// fill, shows the whole seconds left, ticks in its last seconds and finishes once.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/CountdownRing.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Builds a ring in SetUp with an image to drain, a label child and a finish listener, then moves
// it through whole frames and reads the results back from the image, the label, the finish count
// and the static sound history. Frame counts stop one frame short of a moment and then step onto
// it, so an event that comes a frame early or late fails. One test swaps in a device of its own to
// see voices being stopped, and the last loads its rings from scene text.
const AudioClip kTick{"sounds/tick"};

/// Keeps every voice sounding until stopped, so a test sees whether the tick was cut off.
class HeldDevice final : public AudioDevice {
public:
    int Play(const AudioClip& clip, bool loop, float) override {
        Record(clip, loop);
        // Voice numbers count up from 0 and are not reused, so a stopped voice stays in the map as
        // false and cannot be mistaken for a later one.
        playing[next] = true;
        return next++;
    }
    void Stop(int voice) override { playing[voice] = false; }
    // The contains check comes first because at() throws for a voice this device never gave out.
    bool IsPlaying(int voice) const override { return playing.contains(voice) && playing.at(voice); }
    void SetVolume(int, float) override {}
    void PauseAll(bool) override {}
    int Sounding() const {
        int n = 0;
        for (auto& [voice, on] : playing) n += on ? 1 : 0;
        return n;
    }
    std::map<int, bool> playing;
    int next = 0;
};

class CountdownRingTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* object = world.CreateObject("Ring");
        fill = object->AddComponent<Image>();
        fill->shape = ImageShape::RADIAL_FILL;
        label = world.CreateObject("Seconds", object)->AddComponent<TextLabel>();
        // The ring is added last: the first test reads "20" from the label before any frame has
        // run, so image and label have to be in place by then.
        ring = object->AddComponent<CountdownRing>();
        ring->tickSound = kTick;
        ring->AddFinishListener([this] { ++finishes; });
    }
    // The test's own device goes before the world does.
    void TearDown() override {
        AudioDevice::Install(nullptr);
        // The history belongs to the class and outlives any one device. Ticks() counts all of it,
        // so it is emptied between tests.
        AudioDevice::ClearHistory();
    }
    static int Ticks() {
        int n = 0;
        for (const PlayedSound& s : AudioDevice::History()) n += s.clip == kTick.path ? 1 : 0;
        return n;
    }

    Image* fill = nullptr;
    TextLabel* label = nullptr;
    CountdownRing* ring = nullptr;
    int finishes = 0;
};

TEST_F(CountdownRingTest, PausedUntilStartedThenDrainsAndFinishesOnceAtItsDuration) {
    EXPECT_EQ(ring->duration, 20.0f);
    EXPECT_EQ(label->text, "20");
    Step(2.0);
    EXPECT_EQ(ring->Elapsed(), 0.0f) << "a new ring waits for Start";

    ring->Start();
    Step(10.0);
    // Ten of the 20 s are gone, so the fill is 1 - 10/20 = 0.5. The tolerance allows for rounding
    // in the sum of 600 frame times.
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-3f);
    EXPECT_EQ(label->text, "10");
    // Frame 1199 in all, about 19.98 s: a sixtieth of a second is left, and the label rounds it up
    // to "1". Only a count that has run out shows "0".
    Frames(599);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(label->text, "1");
    Frames(1);
    EXPECT_EQ(finishes, 1) << "20 s is 1200 frames";
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FALSE(ring->IsCounting());

    Step(5.0);
    ring->Start();  // held at its duration: nothing more to count
    Step(1.0);
    EXPECT_EQ(finishes, 1);
    // Compared exactly: the elapsed time is held at the duration, with no part of a frame over it.
    EXPECT_EQ(ring->Elapsed(), 20.0f);
}

TEST_F(CountdownRingTest, StopResetsAndNoFinishFollowsUntilStartedAgain) {
    ring->Start();
    Frames(1100);
    ring->Stop();
    EXPECT_FALSE(ring->IsCounting());
    EXPECT_EQ(ring->Elapsed(), 0.0f);
    EXPECT_EQ(fill->fillAmount, 1.0f);
    EXPECT_EQ(label->text, "20");
    // Longer than a whole countdown of 1200 frames, so a count that Stop had left running would
    // finish in here.
    Frames(1300);
    EXPECT_EQ(finishes, 0);

    // A new start gives the whole duration again, and the finish can happen again after a Stop.
    ring->Start();
    Frames(1199);
    EXPECT_EQ(finishes, 0);
    Frames(1);
    EXPECT_EQ(finishes, 1);
    // The Stop is needed: a ring that has run out stays at its duration, and Start alone would
    // count nothing.
    ring->Stop();
    ring->Start();
    Frames(1200);
    EXPECT_EQ(finishes, 2);
}

TEST_F(CountdownRingTest, CountsOnScaledTimeAndOnlyWhileShown) {
    ring->Start();
    Step(1.0);
    // Time passes in the world while the ring's object is off, but the count must neither advance
    // nor reset, and it goes on by itself once the object is shown again.
    ring->Owner().SetActive(false);
    Step(10.0);
    ring->Owner().SetActive(true);
    world.SetTimeScale(0.0f);
    Step(10.0);
    world.SetTimeScale(1.0f);
    EXPECT_NEAR(ring->Elapsed(), 1.0f, 1e-4f);
    // Sixty frame times may not add up to exactly 1 s. The rounding up must not turn a hair more
    // than 19 s left into "20".
    EXPECT_EQ(label->text, "19");
}

TEST_F(CountdownRingTest, TicksAsEachOfTheLastFiveSecondsBegins) {
    ring->Start();
    // 899 frames are 14.98 s, just over 5 s left. Frame 900 is 15 s and brings the first tick.
    Frames(899);
    EXPECT_EQ(Ticks(), 0);
    Frames(1);
    EXPECT_EQ(Ticks(), 1) << "at 5 s left";
    // The other ticks fall at frames 960, 1020, 1080 and 1140, with 4, 3, 2 and 1 s left. The 59
    // frames between them must stay silent.
    for (int second = 2; second <= 5; ++second) {
        Frames(59);
        EXPECT_EQ(Ticks(), second - 1);
        Frames(1);
        EXPECT_EQ(Ticks(), second);
    }
    // Passes frame 1200, where the ring finishes, so a sixth tick at 0 would be counted.
    Step(2.0);
    EXPECT_EQ(Ticks(), 5) << "no tick at 0";
    EXPECT_EQ(finishes, 1);
}

TEST_F(CountdownRingTest, FillTakesTheWarningColourInItsLastSecondsUntilStopped) {
    const Color rest = Color::FromRGBA8(18, 110, 170), warn = Color::FromRGBA8(204, 22, 108);
    // Set after the ring was added, and Stop must bring back this very colour. The ring therefore
    // cannot rely on the colour the image had when the ring was created.
    fill->color = rest;
    ring->warningSeconds = 5;
    ring->warningColor = warn;
    ring->Start();
    Frames(899);
    // About 5.02 s remain, which the label's rounding shows as 6. The warning goes by the shown
    // second, so it begins at frame 900 exactly.
    EXPECT_EQ(fill->color, rest) << "6 s left";
    Frames(1);
    EXPECT_EQ(fill->color, warn) << "5 s left";
    Step(6.0);
    EXPECT_EQ(fill->color, warn) << "run out";
    ring->Stop();
    EXPECT_EQ(fill->color, rest) << "refilled for the next try";
}

TEST_F(CountdownRingTest, StopSilencesTheTickThroughTheDeviceOrTheRingsAudioPlayer) {
    for (bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer);
        auto device = std::make_unique<HeldDevice>();
        // The device's ownership moves into Install, so this plain pointer is good only until
        // another device is installed on the next pass or in TearDown.
        HeldDevice* held = device.get();
        AudioDevice::Install(std::move(device));
        GameObject* object = world.CreateObject("Other ring");
        object->AddComponent<Image>();
        if (withPlayer) object->AddComponent<AudioPlayer>();
        auto* other = object->AddComponent<CountdownRing>();
        other->tickSound = kTick;
        other->Start();
        // 16 s are 960 frames, with ticks at 5 s and 4 s left. Each gets a new voice that this
        // device never ends by itself, so a count of 1 means the second tick stopped the first.
        // The fixture's own ring was not started and adds nothing.
        Step(16.0);
        EXPECT_EQ(held->Sounding(), 1) << "each tick replaces the one before";
        other->Stop();
        EXPECT_EQ(held->Sounding(), 0);
    }
}

using CountdownRingSceneTest = WorldTest;

TEST_F(CountdownRingSceneTest, AuthoredDurationAndFinishBindingFromASceneFile) {
    // The scene names its components by text, so the type has to be registered before the load.
    TypeRegistry::Register<CountdownRing>();
    std::string error;
    // The first ring's finish starts the second: a binding like a card's Timeout.
    const char* scene = R"({"objects": [
        {"name": "A", "components": [{"type": "Image", "shape": "RADIAL_FILL"},
            {"type": "CountdownRing", "duration": 2,
             "onFinish": [{"target": "/B", "component": "CountdownRing", "method": "Start"}]}],
         "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "B", "components": [{"type": "Image", "shape": "RADIAL_FILL"},
            {"type": "CountdownRing", "duration": 1}]}]})";
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, scene, "ring.json", error)) << error;
    auto* a = world.Find("/A")->GetComponent<CountdownRing>();
    auto* b = world.Find("/B")->GetComponent<CountdownRing>();
    EXPECT_EQ(world.Find("/A/Label")->GetComponent<TextLabel>()->text, "2");
    a->Start();
    // 120 frames are A's whole 2 s, so the last of them is the one in which A finishes and calls
    // Start on B.
    for (int i = 0; i < 120; ++i) world.Tick(kFrame);
    EXPECT_FALSE(a->IsCounting());
    EXPECT_TRUE(b->IsCounting());
    // B may or may not be updated after A within that frame, so either nothing or one frame of
    // counting is accepted.
    EXPECT_LE(b->Elapsed(), kFrame + 1e-6) << "started in the frame A finished";
}

}  // namespace
}  // namespace qd
