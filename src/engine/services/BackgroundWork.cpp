#include "engine/services/BackgroundWork.h"

#include <list>
#include <memory>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <future>
#endif

namespace qd {
namespace {

struct BackgroundJob {
#ifdef __EMSCRIPTEN__
    BackgroundWork::Work work;
    bool seenByPump = false;
#else
    std::future<BackgroundWork::Finish> result;
#endif
};

std::list<BackgroundJob>& BackgroundJobs() {
    static std::list<BackgroundJob> jobs;
    return jobs;
}

bool& BackgroundWaitInPump() {
    static bool wait = false;
    return wait;
}

}  // namespace

void BackgroundWork::Run(Work work) {
    if (!work) return;
    BackgroundJob job;
#ifdef __EMSCRIPTEN__
    job.work = std::move(work);
#else
    job.result = std::async(std::launch::async, std::move(work));
#endif
    BackgroundJobs().push_back(std::move(job));
}

void BackgroundWork::Pump() {
    auto& jobs = BackgroundJobs();
    // Finishing steps may start new jobs: those wait for the next Pump.
    std::list<BackgroundJob> ready;
    for (auto it = jobs.begin(); it != jobs.end();) {
#ifdef __EMSCRIPTEN__
        // A job queued in this frame runs in the next one, once the frame that shows it waiting is drawn.
        const bool done = it->seenByPump;
        it->seenByPump = true;
#else
        if (BackgroundWaitInPump()) it->result.wait();
        const bool done = it->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
#endif
        if (done) {
            auto next = std::next(it);
            ready.splice(ready.end(), jobs, it);
            it = next;
        } else {
            ++it;
        }
    }
    for (BackgroundJob& job : ready) {
#ifdef __EMSCRIPTEN__
        Finish finish = job.work();
#else
        Finish finish = job.result.get();
#endif
        if (finish) finish();
    }
}

bool BackgroundWork::Busy() { return !BackgroundJobs().empty(); }

void BackgroundWork::WaitInPump(bool wait) { BackgroundWaitInPump() = wait; }

}  // namespace qd
