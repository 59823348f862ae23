// Kills a writing process at random moments: every write it was told succeeded must be there on
// the next open, and the file must stay intact.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "support/ChildProcess.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCounterKey = "QuizCash";

// The child: counts up from what is saved, reporting each value once SetInt has returned true.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int reportFd) {
    Log::SetEchoInfo(false);
    auto store = PreferenceStore::Open(file);
    std::int32_t value = store->GetInt(kCounterKey);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < giveUp) {
        ++value;
        if (!store->SetInt(kCounterKey, value)) _exit(2);
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
    }
    _exit(4);  // never killed: the parent is gone or stuck
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string answer = "no answer";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

TEST(PreferenceCrashTest, KilledWriterLosesNoAcknowledgedWrite) {
    std::string pattern = (fs::path(testing::TempDir()) / "qd-prefs-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "prefs.sqlite3";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    std::int32_t acknowledged = 0;
    int killsWithProgress = 0;
    constexpr int kKills = 60;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildProcess child([&](int reportFd) { WriteUntilKilled(file, reportFd); });
        ASSERT_TRUE(child.Started());
        // Wait for the first acknowledged write, so that a slow start on a loaded machine still
        // leaves the kill landing in the middle of writing, not before it.
        const std::int32_t before = acknowledged;
        std::int32_t first = 0;
        if (child.Read(first)) {
            acknowledged = std::max(acknowledged, first);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        // The write end closed with the child, so this drains to the end of what it reported.
        std::int32_t value = 0;
        while (child.Read(value)) acknowledged = std::max(acknowledged, value);
        child.CloseReports();
        if (acknowledged > before) ++killsWithProgress;

        {
            LogCapture log;
            auto store = PreferenceStore::Open(file);
            ASSERT_FALSE(log.HasError()) << log.Lines().front().text;
            ASSERT_FALSE(store->IsInMemory());
            ASSERT_GE(store->GetInt(kCounterKey), acknowledged);
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
    }
    // Guards against a test that passes because the child never got to write.
    EXPECT_GT(killsWithProgress, kKills / 2);
    EXPECT_GT(acknowledged, 0);

    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace qd
