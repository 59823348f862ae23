// Batched preference writes: committed together, undone together (also in what reads see), nested
// batches commit once, a batch the disk refuses is kept and saved whole later, and a process
// killed at any moment keeps a batch whole or not at all.

#include <gtest/gtest.h>

#include <sqlite3.h>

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
#include "engine/services/PreferenceBatch.h"
#include "support/ChildProcess.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

TEST(PreferenceBatchTest, CommitsEveryWriteAndReadsSeeThemAtOnce) {
    auto store = PreferenceStore::OpenInMemory();
    PreferenceBatch batch(*store);
    store->SetInt("Gold", 10);
    store->SetString("Pending", "");
    EXPECT_EQ(store->GetInt("Gold"), 10) << "a batch's writes are read back before the commit";
    EXPECT_TRUE(batch.Commit());
    EXPECT_FALSE(store->InBatch());
    EXPECT_EQ(store->GetInt("Gold"), 10);
    EXPECT_TRUE(store->HasKey("Pending"));
}

TEST(PreferenceBatchTest, ABatchLeftWithoutCommitUndoesItsWritesAndKeysItMade) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("Gold", 5);
    {
        PreferenceBatch batch(*store);
        store->SetInt("Gold", 50);
        store->SetInt("Gold", 60);
        store->SetFloat("Wait", 3.0f);
    }
    EXPECT_EQ(store->GetInt("Gold"), 5);
    EXPECT_FALSE(store->HasKey("Wait"));
    // The database agrees with the mirror: a later write works and nothing else reappears.
    EXPECT_TRUE(store->SetInt("Other", 1));
    EXPECT_EQ(store->All().size(), 2u);
}

TEST(PreferenceBatchTest, NestedBatchesCommitWithTheOutermostAndAnInnerRollbackFailsIt) {
    auto store = PreferenceStore::OpenInMemory();
    {
        PreferenceBatch outer(*store);
        {
            PreferenceBatch inner(*store);
            store->SetInt("A", 1);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(store->InBatch());
        store->SetInt("B", 2);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(store->GetInt("A"), 1);
    EXPECT_EQ(store->GetInt("B"), 2);

    PreferenceBatch outer(*store);
    store->SetInt("A", 10);
    { PreferenceBatch inner(*store); }  // given up
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(store->GetInt("A"), 1);
}

// What another connection reads on disk for `key`; -1 when it is not there.
int OnDisk(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// A payout whose commit fails is neither taken back from the player nor saved in part: it stays in
// memory, pending, and reaches the disk whole once writing works.
TEST(PreferenceBatchTest, ABatchThatCannotReachTheDiskIsKeptWholeAndSavedWholeLater) {
    std::string pattern = (fs::path(testing::TempDir()) / "qd-prefs-batch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "prefs.sqlite3";
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store->SetInt("Gold", 5));
    ASSERT_TRUE(store->SetInt("Reward", 2));

    sqlite3* other = nullptr;  // holds the write lock, so the store's commit times out
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        PreferenceBatch batch(*store);
        store->SetInt("Gold", 15);
        store->SetInt("Reward", 0);
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(store->GetInt("Gold"), 15) << "the player keeps the payout";
    EXPECT_EQ(store->GetInt("Reward"), 0);
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_EQ(OnDisk(file, "Gold"), 5) << "the disk holds the state before the batch";
    EXPECT_EQ(OnDisk(file, "Reward"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->RetryPendingWrites());
    EXPECT_EQ(OnDisk(file, "Gold"), 15);
    EXPECT_EQ(OnDisk(file, "Reward"), 0);
    store.reset();
    fs::remove_all(pattern);
}

// The child: moves one unit from "From" to "To" per batch, forever; the two always sum to 1000
// in every committed state.
[[noreturn]] void TransferUntilKilled(const fs::path& file, int readyFd) {
    Log::SetEchoInfo(false);
    auto store = PreferenceStore::Open(file);
    if (!store->HasKey("From")) {
        PreferenceBatch batch(*store);
        store->SetInt("From", 1000);
        store->SetInt("To", 0);
        if (!batch.Commit()) _exit(2);
    }
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(3);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < giveUp) {
        PreferenceBatch batch(*store);
        const std::int32_t from = store->GetInt("From");
        store->SetInt("From", from > 0 ? from - 1 : 1000);
        store->SetInt("To", from > 0 ? store->GetInt("To") + 1 : 0);
        if (!batch.Commit()) _exit(4);
    }
    _exit(5);
}

TEST(PreferenceBatchTest, AKilledProcessKeepsEachBatchWholeOrNotAtAll) {
    std::string pattern = (fs::path(testing::TempDir()) / "qd-prefs-batch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "prefs.sqlite3";
    std::mt19937 random(20240611);
    for (int round = 0; round < 12; ++round) {
        ChildProcess child([&](int readyFd) { TransferUntilKilled(file, readyFd); });
        ASSERT_TRUE(child.Started());
        char ready = 0;
        ASSERT_TRUE(child.Read(ready)) << "the writer never started";
        child.CloseReports();
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(random)));
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        auto store = PreferenceStore::Open(file);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->GetInt("From") + store->GetInt("To"), 1000) << "round " << round << ": half a batch survived";
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace qd
