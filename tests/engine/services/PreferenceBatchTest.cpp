// Batched preference writes: committed together, undone together (also in what reads see), nested
// batches commit once, and a process killed at any moment keeps a batch whole or not at all.

#include <gtest/gtest.h>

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
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            TransferUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        char ready = 0;
        ASSERT_EQ(read(pipeFds[0], &ready, 1), 1) << "the writer never started";
        close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        auto store = PreferenceStore::Open(file);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->GetInt("From") + store->GetInt("To"), 1000) << "round " << round << ": half a batch survived";
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace qd
