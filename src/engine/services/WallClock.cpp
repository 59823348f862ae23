/*
 * Answers what time it is through one process-wide clock that can be swapped while the program
 * runs; Set and UseSystem both go through Install, so the slot never stays empty.
 */
#include "engine/services/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qd {
namespace {

class SystemWallClock final : public WallClock {
public:
    std::int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class SetWallClock final : public WallClock {
public:
    explicit SetWallClock(std::int64_t seconds) : now(seconds) {}
    std::int64_t Now() const override { return now; }

private:
    std::int64_t now;
};

std::unique_ptr<WallClock>& InstalledClock() {
    static std::unique_ptr<WallClock> clock = std::make_unique<SystemWallClock>();
    return clock;
}

}  // namespace

WallClock& WallClock::Get() { return *InstalledClock(); }

// Destroys the clock it replaces, so a reference kept from an earlier Get must not be used
// afterwards.
void WallClock::Install(std::unique_ptr<WallClock> clock) {
    InstalledClock() = clock ? std::move(clock) : std::make_unique<SystemWallClock>();
}

void WallClock::Set(std::int64_t unixSeconds) { Install(std::make_unique<SetWallClock>(unixSeconds)); }

void WallClock::UseSystem() { Install(nullptr); }

std::string WallClock::LocalDay(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return "0000-00-00";
    char text[48];
    // tm counts years from 1900 and months from 0, so 124, 0 and 5 give "2024-01-05".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

}  // namespace qd
