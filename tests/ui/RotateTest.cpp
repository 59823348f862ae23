// The spinner: minus `speed` degrees per second of frame time, whatever the frame rate.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "ui/rotate.h"

namespace qd {
namespace {

TEST(RotateTest, TurnsClockwiseAtSpeedDegreesPerSecondOfFrameTime) {
    struct Case {
        int fps;
        float timeScale;
        int frames;
        float speed;
        float degrees;
    };
    const Case cases[] = {
        {60, 1.0f, 60, 90.0f, -90.0f}, {30, 1.0f, 30, 90.0f, -90.0f},  {60, 0.5f, 120, 90.0f, -90.0f},
        {60, 1.0f, 60, -45.0f, 45.0f}, {60, 1.0f, 300, 90.0f, -90.0f},  // a turn and a quarter: kept within one turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, time scale " << c.timeScale << ", speed " << c.speed);
        World world;
        world.SetTimeScale(c.timeScale);
        GameObject* object = world.CreateObject("Spinner");
        auto* rect = object->AddComponent<LayoutRect>();
        object->AddComponent<rotate>()->speed = c.speed;
        for (int i = 0; i < c.frames; ++i) world.Tick(1.0 / c.fps);
        EXPECT_NEAR(rect->rotation, c.degrees, 1e-2f);
    }
}

}  // namespace
}  // namespace qd
