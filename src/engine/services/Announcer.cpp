/*
 * Hands each non-empty text to the sink or the debug log, then queues it under a running count, so
 * readers can catch up with cursors of their own.
 */
#include "engine/services/Announcer.h"

#include <deque>
#include <utility>

#include "engine/core/Log.h"

namespace qd {
namespace {

// Enough for what a few frames can say; older ones nobody asked for are dropped.
constexpr std::size_t kKeptAnnouncements = 32;

struct AnnouncerState {
    std::function<void(const std::string&)> sink;
    std::deque<std::string> kept;
    std::uint64_t said = 0;  // every text said since launch
};

AnnouncerState& AnnouncerStore() {
    static AnnouncerState state;
    return state;
}

}  // namespace

void Announcer::Say(std::string text) {
    if (text.empty()) return;
    AnnouncerState& s = AnnouncerStore();
    if (s.sink)
        s.sink(text);
    else
        Log::Debug("announced: " + text);
    // Moved only here, after the sink or the log has read it.
    s.kept.push_back(std::move(text));
    // Grows with every push and never shrinks, so the subtraction in Since cannot wrap.
    ++s.said;
    if (s.kept.size() > kKeptAnnouncements) s.kept.pop_front();
}

void Announcer::SetSink(std::function<void(const std::string&)> sink) { AnnouncerStore().sink = std::move(sink); }

std::vector<std::string> Announcer::Since(std::uint64_t& cursor) {
    AnnouncerState& s = AnnouncerStore();
    // Number of the oldest kept text: with 40 said and 32 kept it is 8, so a cursor of 5 resumes
    // at 8.
    const std::uint64_t first = s.said - s.kept.size();
    std::vector<std::string> out;
    for (std::uint64_t i = std::max(cursor, first); i < s.said; ++i) out.push_back(s.kept[i - first]);
    cursor = s.said;
    return out;
}

}  // namespace qd
