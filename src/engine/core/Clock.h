#pragma once
// Where frame time comes from. A window uses real time; tests and the automation driver use fixed
// steps so every timing is reproducible.

#include <chrono>

namespace qd {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the previous call (the first call gives one step, or 0 for real time).
    virtual double NextDelta() = 0;
};

/// Advances by the same step every frame (1/60 s unless told otherwise).
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double stepSeconds = 1.0 / 60.0) : step(stepSeconds) {}
    double NextDelta() override { return step; }
    double Step() const { return step; }

private:
    double step;
};

/// Real elapsed time, clamped so that a stall (a breakpoint, a suspended window) does not arrive
/// as one giant frame that finishes every animation at once.
class RealClock final : public Clock {
public:
    explicit RealClock(double maxDeltaSeconds = 0.1) : maxDelta(maxDeltaSeconds) {}
    double NextDelta() override {
        auto now = std::chrono::steady_clock::now();
        double dt = started ? std::chrono::duration<double>(now - last).count() : 0.0;
        started = true;
        last = now;
        return dt < maxDelta ? dt : maxDelta;
    }
    /// Forgets the time that passed since the last frame (after the window was in the background).
    void Resync() { started = false; }

private:
    double maxDelta;
    bool started = false;
    std::chrono::steady_clock::time_point last;
};

}  // namespace qd
