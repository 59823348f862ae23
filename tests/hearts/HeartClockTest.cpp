// Hearts that come back with time: the rule as a table, and the saved due moment across a kill.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"
#include "hearts/HeartClock.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

constexpr std::int64_t kClockStart = 1'767'268'800;  // 2026-01-01 12:00 UTC
// Twenty minutes in seconds, 1200. The due moments, the clock and the intervals in these tests all
// share that unit, so they can be added directly.
constexpr std::int64_t kHeartWait = 20 * 60;

// Settle is called here with plain values, so the rule is checked without a saved amount or a set
// clock. The limit is 3 in each row.
TEST(HeartClockSettle, GivesOneHeartPerWaitUpToTheLimitAndNothingForAClockSetBack) {
    // `expected` is filled in the order hearts, due, given. A due of 0 stands for no heart on its
    // way.
    struct Case {
        const char* name;
        std::int32_t hearts;
        std::int64_t due, now, interval;
        HeartClock::State expected;
    };
    // In the row for a wait and a bit, hearts fall due at the start and 1200 s later, and now is
    // 1205 s after the start. Two are given and the next is due at 2400 s. The two set-back rows
    // differ in how far ahead the due moment lies: 86400 s is longer than one wait, so the wait
    // restarts from now, while 120 s fits inside a wait and is kept.
    const Case cases[] = {
        {"full: no clock", 3, 0, kClockStart, kHeartWait, {3, 0, 0}},
        {"full: a stale due moment is dropped", 3, kClockStart, kClockStart + 5, kHeartWait, {3, 0, 0}},
        {"above the limit (bought): kept, no clock", 7, 0, kClockStart, kHeartWait, {7, 0, 0}},
        {"just spent: the wait starts now", 2, 0, kClockStart, kHeartWait, {2, kClockStart + kHeartWait, 0}},
        {"waiting", 2, kClockStart + kHeartWait, kClockStart + 100, kHeartWait, {2, kClockStart + kHeartWait, 0}},
        {"due this second", 2, kClockStart, kClockStart, kHeartWait, {3, 0, 1}},
        {"a wait and a bit past due: two back, the third on its way",
         0,
         kClockStart,
         kClockStart + kHeartWait + 5,
         kHeartWait,
         {2, kClockStart + 2 * kHeartWait, 2}},
        {"closed for a week (or a clock set forward): up to three",
         0,
         kClockStart,
         kClockStart + 7 * 86400,
         kHeartWait,
         {3, 0, 3}},
        {"a clock set back a day: nothing, the wait starts again",
         1,
         kClockStart,
         kClockStart - 86400,
         kHeartWait,
         {1, kClockStart - 86400 + kHeartWait, 0}},
        {"a clock set back less than a wait: the same due moment",
         1,
         kClockStart + 60,
         kClockStart - 60,
         kHeartWait,
         {1, kClockStart + 60, 0}},
        {"an interval of 0 switches it off", 1, kClockStart, kClockStart + kHeartWait, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeartClock::State got = HeartClock::Settle(c.hearts, c.due, c.now, c.interval, 3);
        EXPECT_EQ(got.hearts, c.expected.hearts);
        EXPECT_EQ(got.due, c.expected.due);
        EXPECT_EQ(got.given, c.expected.given);
    }
}

TEST(HeartClockSettle, FormatsTheWait) {
    // The hour appears only once there is one: 3661 s is 1 h, 1 min and 1 s, while 1199 s stays in
    // minutes and seconds. A negative wait reads as zero.
    char text[16];
    EXPECT_STREQ(HeartClock::FormatWait(19 * 60 + 59, text), "19:59");
    EXPECT_STREQ(HeartClock::FormatWait(0, text), "00:00");
    EXPECT_STREQ(HeartClock::FormatWait(3600 + 61, text), "1:01:01");
    EXPECT_STREQ(HeartClock::FormatWait(-5, text), "00:00");
}

class HeartClockSaveTest : public testing::Test {
protected:
    // The in-memory store goes in before the files are removed, so the file's store has been let
    // go by then.
    void TearDown() override {
        WallClock::UseSystem();
        Prefs::Install(PreferenceStore::OpenInMemory());
        if (!usesFile) return;
        std::filesystem::remove(file);
        // `+=` on a path appends the text without a separator, giving the names of SQLite's two
        // write-ahead side files. Removing a file that isn't there is no error.
        std::filesystem::remove(std::filesystem::path(file) += "-wal");
        std::filesystem::remove(std::filesystem::path(file) += "-shm");
    }
    // Stands for a kill and a restart. The in-memory store in between makes the old one let go of
    // the file before it is opened again, and the flag is set first so that TearDown cleans up
    // afterwards.
    void Reopen() {
        usesFile = true;
        Prefs::Install(PreferenceStore::OpenInMemory());
        Prefs::Install(PreferenceStore::Open(file));
    }
    ProcessState processState;
    bool usesFile = false;
    // Apart from every other test process's (ctest runs them side by side).
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qd_heart_clock_" + std::to_string(getpid()) + ".sqlite3");
};

TEST_F(HeartClockSaveTest, TheDueMomentIsSavedSoAKillOrAClosedGameLosesNothing) {
    // An earlier process may have had the same id and left its file behind.
    std::filesystem::remove(file);
    Reopen();
    WallClock::Set(kClockStart);
    Informations::SetHeartAmount(1);
    EXPECT_EQ(HeartClock::Update(kHeartWait, 3), 0);
    EXPECT_EQ(HeartClock::SecondsToNext(), kHeartWait);

    Reopen();  // killed, and started again half a wait later
    WallClock::Set(kClockStart + kHeartWait / 2);
    // Due at 1200 s and now at 600 s: nothing to give, and 600 s remain.
    EXPECT_EQ(HeartClock::Update(kHeartWait, 3), 0);
    EXPECT_EQ(HeartClock::SecondsToNext(), kHeartWait / 2) << "the wait went on while the game was closed";

    WallClock::Set(kClockStart + kHeartWait);
    EXPECT_EQ(HeartClock::Update(kHeartWait, 3), 1);
    Reopen();
    EXPECT_EQ(Informations::HeartAmount(), 2) << "the heart and its next due moment were committed";
    EXPECT_EQ(HeartClock::SecondsToNext(), kHeartWait);

    WallClock::Set(kClockStart + 10 * kHeartWait);
    // The heart due at 2400 s and the eight after it have all come due by 12000 s, but only one
    // place is left below the limit.
    EXPECT_EQ(HeartClock::Update(kHeartWait, 3), 1) << "up to three, however long it was";
    EXPECT_EQ(HeartClock::SecondsToNext(), -1) << "full: no heart on its way";
    // The default of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HEART_DUE, -1), 0);
}

TEST_F(HeartClockSaveTest, ADamagedDueMomentReadsThroughTheGuard) {
    Prefs::Install(PreferenceStore::OpenInMemory());
    WallClock::Set(kClockStart);
    Informations::SetHeartAmount(0);
    Prefs::SetInt(PrefKeys::HEART_DUE, -77);  // edited by hand: reads as none, so the wait starts now
    EXPECT_EQ(HeartClock::Update(kHeartWait, 3), 0);
    EXPECT_EQ(HeartClock::SecondsToNext(), kHeartWait);
}

}  // namespace
}  // namespace qd
