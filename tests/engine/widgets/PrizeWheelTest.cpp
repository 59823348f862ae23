// The prize wheel in simulated time (one frame 1/60 s): a spin picks its winner by weight when it
// starts, turns several times with an ease-out for its duration and stops well inside the
// winner's slice under the pointer; borders tick as they pass; the handler slots serve one spin;
// a spin during a spin is ignored; bad pieces fail the load naming the field.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/PrizeWheel.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Loads a wheel from scene text and checks its spins against borders and angles worked out from
// Turned() and SliceDegrees(). Spin() settles the winner at once, the frames after it only turn
// the wheel there, and onSpinEnd hands over the piece won. Tick sounds are counted in the static
// sound history, which a test with several spins has to clear between counts. WheelScene puts the
// extra text inside the wheel's component right after the pieces, so it must begin with a comma;
// the bad-value cases use it to give a field a second time.
std::string WheelScene(const std::string& pieces, const std::string& more = "") {
    return R"({"objects": [{"name": "Wheel", "components": [{"type": "PrizeWheel", "duration": 4,
        "turns": 5, "tickSound": "sounds/tick", "pieces": )" +
           pieces + more + "}]}]}";
}

// The weights add up to 100, so each is also its chance in percent, and the running sums are 50,
// 80 and 100. The amounts all differ, so the amount handed to onSpinEnd tells which piece won.
const std::string kPieces = R"([{"label": "a", "amount": 1, "weight": 50}, {"label": "b", "amount": 2, "weight": 30},
    {"label": "c", "amount": 3, "weight": 20}, {"label": "never", "amount": 9, "weight": 0}])";

class PrizeWheelTest : public WorldTest {
protected:
    void SetUp() override {
        std::string error;
        // A failed assertion here also keeps the test body from running, so no test uses a null
        // wheel.
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, WheelScene(kPieces), "wheel.json", error)) << error;
        wheel = world.Find("/Wheel")->GetComponent<PrizeWheel>();
    }
    // Steps the frames and returns their number, so a loop can advance and count in one
    // expression. It has nothing to do with tick sounds.
    int Ticked(int n) {
        Frames(n);
        return n;
    }
    static int Ticks() {
        int n = 0;
        for (const PlayedSound& s : AudioDevice::History()) n += s.clip == "sounds/tick" ? 1 : 0;
        return n;
    }

    PrizeWheel* wheel = nullptr;
};

TEST_F(PrizeWheelTest, PicksByWeightAndShowsEachChanceInPercent) {
    struct Case {
        float draw;
        int piece;
    };
    // A draw times the total weight is held against the running sums, and a sum itself belongs to
    // the next piece: 0.49 gives 49 and piece 0, 0.5 gives 50 and piece 1, 0.8 gives 80 and piece
    // 2. Even 0.9999 must stay on piece 2 and not reach the last piece of weight 0.
    for (const Case& c :
         {Case{0.0f, 0}, Case{0.49f, 0}, Case{0.5f, 1}, Case{0.79f, 1}, Case{0.8f, 2}, Case{0.9999f, 2}}) {
        EXPECT_EQ(wheel->PickByWeight(c.draw), c.piece) << c.draw;
    }
    EXPECT_FLOAT_EQ(wheel->ChancePercent(0), 50.0f);
    EXPECT_FLOAT_EQ(wheel->ChancePercent(2), 20.0f);
    EXPECT_FLOAT_EQ(wheel->ChancePercent(3), 0.0f);
}

TEST_F(PrizeWheelTest, EverySpinStopsInsideTheWinnersSliceUnderThePointerAfterItsDuration) {
    Random::Seed(99);
    std::map<int, int> wins;
    for (int spin = 0; spin < 60; ++spin) {
        // No piece has the amount -1, so a spin that ends without its callback shows up.
        int ended = -1;
        int frames = 0;
        // Set anew for each spin, because the wheel empties the slot once it has served.
        wheel->onSpinEnd = [&](const WheelPiece& piece) { ended = piece.amount; };
        ASSERT_TRUE(wheel->Spin());
        // Read after Spin(), which may take whole revolutions off the turn. A value from before it
        // could make the difference wrong by multiples of 360.
        const float before = wheel->Turned();
        const int winner = wheel->WinnerIndex();
        while (wheel->IsSpinning() && frames < 600) frames += Ticked(1);
        // 4 s at 60 frames a second are 240 frames. The loop's limit of 600 makes a spin that
        // never ends fail here instead of hanging.
        EXPECT_NEAR(frames, 240, 2) << "about 4 s";
        EXPECT_GE(wheel->Turned() - before, 5 * 360.0f) << "several full turns";
        ASSERT_EQ(wheel->PieceAtPointer(), winner);
        EXPECT_EQ(ended, wheel->pieces[static_cast<std::size_t>(winner)].amount);
        // Never on a border: at least a tenth of a slice from both.
        const float slice = wheel->SliceDegrees();
        // The wheel turns under a fixed pointer, so the pointer's place on the wheel is the turn
        // negated. fmod keeps the sign: 1900 degrees give -100, and adding 360 makes 260. With
        // slices of 90 degrees that is 80 degrees into one, or 0.89 of it.
        float angle = std::fmod(-wheel->Turned(), 360.0f);
        if (angle < 0) angle += 360.0f;
        const float inSlice = std::fmod(angle, slice) / slice;
        // The limits are a tenth and nine tenths, widened by 0.001 for float rounding.
        EXPECT_GT(inSlice, 0.099f);
        EXPECT_LT(inSlice, 0.901f);
        ++wins[winner];
    }
    EXPECT_EQ(wins[3], 0) << "a piece of weight 0 never wins";
    EXPECT_GT(wins[0], wins[2]);
}

TEST_F(PrizeWheelTest, EasesOutAndTicksOncePerBorderPassed) {
    Random::Seed(3);
    wheel->Spin();
    Frames(60);
    const float firstSecond = wheel->Turned();
    // The 240 frames are split into the first second, the two in the middle and the last, so the
    // speeds at both ends can be compared.
    Frames(120);
    const float middle = wheel->Turned() - firstSecond;
    Frames(60);
    const float lastSecond = wheel->Turned() - firstSecond - middle;
    EXPECT_GT(firstSecond, 4.0f * lastSecond) << "fast at first, slow at the end";
    // Counts borders from an unturned wheel, which holds for a first spin only. A later one needs
    // its starting border taken off, as the frame-rate test does.
    const int borders = static_cast<int>(std::floor(wheel->Turned() / wheel->SliceDegrees()));
    EXPECT_NEAR(Ticks(), borders, 1) << "at most one border can pass in the same frame as another at the start";
}

TEST_F(PrizeWheelTest, TicksOncePerBorderPassedAtAnyFrameRate) {
    // Five turns in 4 s average 450 degrees a second, or 56 degrees a frame at 8 fps, and more at
    // the start. One frame can then pass several borders, and each still needs its own tick.
    for (int fps : {60, 20, 8}) {
        AudioDevice::ClearHistory();
        ASSERT_TRUE(wheel->Spin());
        // A spin starts from the turn's angle within one revolution.
        const long long start = static_cast<long long>(std::floor(wheel->Turned() / wheel->SliceDegrees()));
        // Six seconds of frames at the given rate, more than the 4 s spin needs, so the loop ends
        // even if the spin does not.
        for (int frame = 0; frame < fps * 6 && wheel->IsSpinning(); ++frame) world.Tick(1.0 / fps);
        ASSERT_FALSE(wheel->IsSpinning());
        // Both ends are rounded down before subtracting. With slices of 90 degrees, going from 80
        // to 1900 passes 21 borders, while 1820 / 90 would give only 20.
        const long long borders = static_cast<long long>(std::floor(wheel->Turned() / wheel->SliceDegrees())) - start;
        EXPECT_EQ(Ticks(), borders) << fps << " fps";
    }
}

TEST_F(PrizeWheelTest, HandlerSlotsServeOneSpinAndASpinDuringASpinIsIgnored) {
    int starts = 0, ends = 0;
    wheel->onSpinStart = [&] { ++starts; };
    wheel->onSpinEnd = [&](const WheelPiece&) { ++ends; };
    ASSERT_TRUE(wheel->Spin());
    // No frame has run yet: the start handler is called inside Spin() itself.
    EXPECT_EQ(starts, 1);
    const int winner = wheel->WinnerIndex();
    Frames(60);
    EXPECT_FALSE(wheel->Spin());
    EXPECT_EQ(wheel->WinnerIndex(), winner) << "the running spin keeps its winner";
    // 260 frames in all, past the 240 of the first spin. The refused call must not have lengthened
    // or restarted it.
    Frames(200);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(wheel->onSpinStart);
    EXPECT_FALSE(wheel->onSpinEnd);
    // This spin runs from start to end with both slots empty, which must neither fail nor call the
    // old handlers again.
    ASSERT_TRUE(wheel->Spin());
    Frames(250);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1) << "an emptied slot serves no later spin";
}

TEST_F(PrizeWheelTest, BadPiecesAndDurationsFailTheLoadNamingTheField) {
    struct Case {
        std::string scene, field;
    };
    const std::vector<Case> cases = {
        {WheelScene("[]"), "pieces"},
        {WheelScene(R"([{"label": "a", "weight": 0}, {"label": "b", "weight": 0}])"), "pieces"},
        {WheelScene(R"([{"label": "a", "weight": -1}])"), "weight"},
        {WheelScene(kPieces, R"(, "duration": -4)"), "duration"},
        {WheelScene(kPieces, R"(, "turns": 0)"), "turns"},
        {WheelScene(kPieces, R"(, "turns": 2000000000)"), "turns"},
    };
    for (const Case& c : cases) {
        // A world for each case, so nothing a failed load leaves behind can affect the next one.
        World other;
        std::string error;
        EXPECT_FALSE(SceneLoader::LoadSceneText(other, c.scene, "wheel.json", error)) << c.scene;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace qd
