/*
 * Holds the one picker in use in a static slot, which starts with a scripted one, and implements
 * that scripted picker. Pick only stores the callback; a later Pump pairs it with the oldest
 * queued answer and calls it. Answers may be queued before or after the pick.
 */
#include "engine/services/FilePicker.h"

#include <utility>

#include "engine/core/Log.h"

namespace qd {
namespace {

std::unique_ptr<FilePicker>& Slot() {
    static std::unique_ptr<FilePicker> picker = std::make_unique<ScriptedPicker>();
    return picker;
}

}  // namespace

FilePicker& FilePicker::Get() { return *Slot(); }

void FilePicker::Install(std::unique_ptr<FilePicker> picker) {
    Slot() = picker ? std::move(picker) : std::make_unique<ScriptedPicker>();
}

void FilePicker::PumpInstalled() { Slot()->Pump(); }

void ScriptedPicker::Pick(const PickRequest& request, Done done) {
    requests.push_back(request);
    // With no callback the request is still recorded, but it opens no pick and uses up no answer.
    if (!done) return;
    if (pending) {
        Log::Error("FilePicker::Pick: a pick is already open; this one is cancelled");
        refused.push_back(std::move(done));
        return;
    }
    pending = std::move(done);
}

void ScriptedPicker::Pump() {
    // Taken out before running: a callback may start the next pick.
    std::vector<Done> cancelled = std::exchange(refused, {});
    for (Done& d : cancelled) d(PickResult{});
    if (!pending || answers.empty()) return;
    // Emptying pending first lets the callback open another pick without being refused; that one
    // waits for a later Pump even if an answer is queued.
    Done done = std::exchange(pending, {});
    PickResult result = std::move(answers.front());
    answers.pop_front();
    done(result);
}

void ScriptedPicker::AnswerWith(std::filesystem::path file) {
    answers.push_back({PickResult::Kind::PICKED, std::move(file), {}});
}

void ScriptedPicker::AnswerCancel() { answers.push_back({PickResult::Kind::CANCELLED, {}, {}}); }

void ScriptedPicker::AnswerUnavailable(std::string reason) {
    answers.push_back({PickResult::Kind::UNAVAILABLE, {}, std::move(reason)});
}

ScriptedPicker* ScriptedPicker::Installed() { return dynamic_cast<ScriptedPicker*>(&FilePicker::Get()); }

}  // namespace qd
