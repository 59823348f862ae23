#pragma once
// Shared set-up of the tests that run a World. The engine keeps services in process-wide statics
// (preferences, resources and their caches, the scene cache, audio and device histories, the
// words); a test that leaves one changed would change the next test of the same program, so every
// fixture here starts and ends from the same state through ResetProcessState(). Types are
// registered once per program: registering again would undo a test's stand-in type.
//
// What is registered and reset follows what the suite links (tests/CMakeLists.txt says so with
// QD_TEST_SEES_CONTENT and QD_TEST_SEES_GAME): the engine suite never sees the game's headers.
//
// Time goes in whole frames of 1/60 s. A span of time is given in seconds, Step(0.5), and rounded
// to the nearest frame, so Step(0.4) is exactly Frames(24). Frames(n) stays where the frame itself
// matters: the one frame a start step takes, or a frame either side of a deadline.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/loader/EngineTypes.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"

#ifdef QD_TEST_SEES_CONTENT
#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "content/WordIDs.h"
#endif
#ifdef QD_TEST_SEES_GAME
#include "GameTypes.h"
#endif

namespace qd {

/// One frame of simulated time.
constexpr double kFrame = 1.0 / 60.0;

/// Whole frames in `seconds`, to the nearest frame.
inline int FramesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

/// Ticks `world` `n` frames.
inline void TickFrames(World& world, int n) {
    for (int i = 0; i < n; ++i) world.Tick(kFrame);
}

/// Ticks `world` for `seconds`, in whole frames (see FramesIn).
inline void TickSeconds(World& world, double seconds) { TickFrames(world, FramesIn(seconds)); }

/// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
inline int TickUntil(World& world, const std::function<bool()>& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        world.Tick(kFrame);
        if (done()) return frame;
    }
    return limit + 1;
}

/// Registers the suite's types the first time it is called; later calls do nothing.
inline void RegisterTypesOnce() {
    static const bool done = [] {
#ifdef QD_TEST_SEES_GAME
        RegisterGameTypes();
#else
        RegisterEngineTypes();
#endif
        return true;
    }();
    (void)done;
}

/// Puts every process-wide static the tests rely on back the way a fresh program has it, but with
/// a fresh preference store in memory, the repository's assets, silent recording audio, a device
/// that only records, a scripted file picker, and (where the suite sees the content) the game's words registered.
/// Not reset: the log sink (LogCapture scopes restore it), the random seed (tests that need a
/// sequence seed it), and InputRouter's key handlers (no reset there; a handler whose owner is
/// gone is skipped).
inline void ResetProcessState() {
    Prefs::InstallInMemory();
    Resources::SetRoot(QD_TEST_ASSETS);
    Resources::ClearCache();
    SceneLoader::ClearCache();
    AudioDevice::Install(nullptr);
    AudioDevice::ClearHistory();
    Device::SetLive(false);
    Device::ClearHistory();
    FilePicker::Install(nullptr);
    Localization::Reset();
#ifdef QD_TEST_SEES_CONTENT
    RegisterGameWords();
    ChangeLanguage::ins.Reset();
    CSVReader::instance.reset();
#endif
}

/// Registers the types and resets the process state when a fixture is made and again when it goes;
/// a fixture holds it before its world, so the world is made after the reset and gone before the
/// next one.
class ProcessState {
public:
    ProcessState() {
        RegisterTypesOnce();
        ResetProcessState();
    }
    ~ProcessState() { ResetProcessState(); }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;
};

/// A test with a fresh process state and a world of its own.
class WorldTest : public testing::Test {
protected:
    void Frames(int n) { TickFrames(world, n); }
    /// Whole frames for `seconds` (see FramesIn).
    void Step(double seconds) { TickSeconds(world, seconds); }
    /// Frames ticked until `done` holds (at most `limit`; limit + 1 when it never does).
    int FramesUntil(const std::function<bool()>& done, int limit = 600) { return TickUntil(world, done, limit); }

    ProcessState processState;
    World world;
};

}  // namespace qd
