#pragma once
// Work too slow for a frame (decoding a large picture), done off the frame loop. Run starts
// `work` on a worker thread and returns at once; `work` returns the step that finishes the job on
// the main thread, which Pump (called every frame by the app, beside the file picker's) runs once
// the work is done.
//
// The browser build has no threads: there the work itself runs in Pump, at the earliest in the
// frame after Run, so that whatever the asker shows while it waits (a spinner) is drawn first.
// WaitInPump gives the same order natively (the driver and the tests, which step frames and
// expect the same result at the same frame on every run): Pump then waits for each job.
//
// NOTE: lifetime rule: `work` runs on another thread and must own all it touches (copies, shared
// pointers); the finishing step runs on the main thread and, like a picker's callback, must hold
// handles (Ref), not raw pointers, to what may be gone by then.

#include <functional>

namespace qd {

class BackgroundWork {
public:
    using Finish = std::function<void()>;
    using Work = std::function<Finish()>;

    static void Run(Work work);
    /// Runs the finishing steps of the jobs that are done (the browser: does the jobs' work).
    static void Pump();
    /// True while a job has not finished.
    static bool Busy();
    /// Pump waits for every running job before it returns (deterministic frames).
    static void WaitInPump(bool wait);
};

}  // namespace qd
