/*
 * Exercises a key-value store kept in an SQLite file, from typed reads in memory to saves that are
 * damaged, locked, unwritable or not the store's own. The file tests share a fixture that gives
 * each one a private folder. They put a file into some state with raw bytes or SQL, open a store
 * on it, and then check the values, the health report, the captured log and what is left on disk.
 * Conditions that would harm the test process itself, such as file size limits and mounts, are set
 * up in a child process. Since one store holds a save at a time, a store has to be closed before
 * the same file is opened again to see what was really saved.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "support/ChildProcess.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, because the stream fails to open and the
// iterators meet at once. The tests on moved journals rely on this to compare two absent files as
// equal.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read back as soon as this returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a connection of its own, outside the store.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed assertion returns from this helper only. The calling test is marked as failed but
    // runs on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives the first column of the first row as text, or an empty string when any step fails, so a
// comparison with an expected answer such as "wal" or "ok" fails too. Opening read-only means that
// asking about a file cannot create it.
std::string RawPragma(const fs::path& file, const char* pragma) {
    sqlite3* db = nullptr;
    std::string answer;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement and is gone after the finalize below, so it is copied
        // here.
        answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement has to go first, since sqlite3_close refuses to close a connection that still
    // has one. Both calls accept null, so the failure paths need no branch of their own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

// Everything that went aside next to `file`.
std::vector<fs::path> AsideCopies(const fs::path& file) {
    std::vector<fs::path> found;
    // For prefs.sqlite3 this is "prefs.sqlite3.corrupt-"; whatever follows it in the name is left
    // open.
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // A journal that was moved along with its save is left out, so one damaged save counts as
        // one copy.
        const bool journalFile = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.rfind(prefix, 0) == 0 && !journalFile) found.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test an empty folder of its own, so tests running side by side do not meet, and
// removes it afterwards whatever rights or files the test left in it.
class PreferenceStoreFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string has to be writable and
        // holds the real folder name after the call.
        std::string pattern = (fs::path(testing::TempDir()) / "qd-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // This only names the file. A test starts with no save until it opens a store or writes
        // one.
        file = folder / "prefs.sqlite3";
    }
    void TearDown() override {
        // Give back the rights a test took away, or the folder cannot be removed.
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        // The iterator steps into a folder only when it is incremented, after the body has run for
        // that folder. Its rights are therefore back before its contents are listed.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        // The error code keeps a failed cleanup from throwing out of the teardown.
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    fs::path file;
};

TEST(PreferenceStoreTest, TypedReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
    auto store = PreferenceStore::OpenInMemory();
    ASSERT_TRUE(store->IsInMemory());
    EXPECT_TRUE(store->File().empty());
    // Zero, 0.0 and empty text are stored on purpose: a read must return them as they are and not
    // take them for absent values and give the default.
    ASSERT_TRUE(store->SetInt("int", 7));
    ASSERT_TRUE(store->SetInt("intZero", 0));
    ASSERT_TRUE(store->SetFloat("float", 2.5f));
    ASSERT_TRUE(store->SetFloat("floatZero", 0.0f));
    ASSERT_TRUE(store->SetString("text", "hello"));
    ASSERT_TRUE(store->SetString("textEmpty", ""));
    // The second write replaces the type along with the value, so GetInt on this key falls back to
    // 42 although an int was stored first.
    ASSERT_TRUE(store->SetInt("retyped", 5));
    ASSERT_TRUE(store->SetString("retyped", "now text"));

    // One row is one key read through all three getters. Only the getter of the stored type may
    // give the stored value; the other two give their defaults, while HasKey is true whatever the
    // type.
    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        const char* asText;
        bool has;
    };
    // Defaults asked for: 42, -1.5 and "default".
    const Case cases[] = {
        {"absent", 42, -1.5f, "default", false},  {"int", 7, -1.5f, "default", true},
        {"intZero", 0, -1.5f, "default", true},   {"float", 42, 2.5f, "default", true},
        {"floatZero", 42, 0.0f, "default", true}, {"text", 42, -1.5f, "hello", true},
        {"textEmpty", 42, -1.5f, "", true},       {"retyped", 42, -1.5f, "now text", true},
        {"INT", 42, -1.5f, "default", false},  // keys are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, 42), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "default"), c.asText);
        EXPECT_EQ(store->HasKey(c.key), c.has);
    }
    // With no default passed, an absent key reads as 0, 0.0 or empty text.
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetFloat("absent"), 0.0f);
    EXPECT_EQ(store->GetString("absent"), "");
}

TEST(PreferenceStoreTest, AllListsEveryEntryByKeyWithItsType) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetString("b", "bee");
    store->SetInt("c", -3);
    store->SetFloat("a", 0.25f);
    store->SetInt("B", 1);
    // Entries come in byte order of their keys, not in the order written: "B" is 0x42 and so
    // precedes "a", which is 0x61.
    const auto all = store->All();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "B");
    // The throwaway entry with an empty key is there to build a value of the right type to compare
    // with, so the type is checked as well as the number. The outer parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(all[0].value, (PreferenceEntry{"", std::int32_t{1}}.value));
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].value, (PreferenceEntry{"", 0.25f}.value));
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].value, (PreferenceEntry{"", std::string("bee")}.value));
    EXPECT_EQ(all[3].key, "c");
    EXPECT_EQ(all[3].value, (PreferenceEntry{"", std::int32_t{-3}}.value));
}

TEST_F(PreferenceStoreFileTest, ValuesSurviveReopening) {
    // The length is given because the text holds a nul: without it the string would end after the
    // 9 characters before that nul. The 20 bytes include the two that encode one UTF-8 letter. It
    // serves below both as a value and as a key.
    const std::string awkward("line\nwith\0nul and \xc3\xbc", 20);
    const std::string big(200000, 'x');  // the size of a saved profile picture
    {
        // This block closes the first store before the second one opens, so what is read later
        // comes from the file and not from the first store's memory.
        LogCapture log;
        auto store = PreferenceStore::Open(file);
        EXPECT_FALSE(log.HasError()) << (log.Lines().empty() ? "" : log.Lines().front().text);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->File(), file);
        ASSERT_TRUE(store->SetInt("min", std::numeric_limits<std::int32_t>::min()));
        ASSERT_TRUE(store->SetInt("max", std::numeric_limits<std::int32_t>::max()));
        ASSERT_TRUE(store->SetInt("overwritten", 1));
        ASSERT_TRUE(store->SetInt("overwritten", 2));
        ASSERT_TRUE(store->SetFloat("spintime", 1799.984f));
        ASSERT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        ASSERT_TRUE(store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        ASSERT_TRUE(store->SetFloat("inf", -std::numeric_limits<float>::infinity()));
        ASSERT_TRUE(store->SetString("awkward", awkward));
        ASSERT_TRUE(store->SetString(awkward, "value under an awkward key"));
        ASSERT_TRUE(store->SetString("PicPath", big));
        // Asked through a second connection while the store is open, which shows that the journal
        // mode is recorded in the file itself.
        EXPECT_EQ(RawPragma(file, "PRAGMA journal_mode"), "wal");
    }
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    EXPECT_FALSE(log.HasError());
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetInt("overwritten"), 2);
    EXPECT_EQ(store->GetFloat("spintime"), 1799.984f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // NaN is unequal to itself, so it cannot be compared directly. The default of 1.0 makes sure
    // that the NaN came from the file.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetString("awkward"), awkward);
    EXPECT_EQ(store->GetString(awkward), "value under an awkward key");
    EXPECT_EQ(store->GetString("PicPath"), big);
    // Ten distinct keys were written: "overwritten" was set twice and counts once, and the awkward
    // string counts once more as a key.
    EXPECT_EQ(store->All().size(), 10u);
}

TEST_F(PreferenceStoreFileTest, FailedWriteIsKeptInMemoryAndCommittedOnceWritingWorks) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store->SetInt("QuizCash", 10));
    EXPECT_TRUE(store->Health().cannotSave.empty());

    // Another connection holding the write lock makes the store's commit time out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and holds it until
    // the rollback below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // False says that the value is not on disk. It is still taken into memory, as the reads
        // below show.
        EXPECT_FALSE(store->SetInt("QuizCash", 20));
        EXPECT_FALSE(store->SetString("MyName", "Ada"));
        EXPECT_TRUE(log.HasError("QuizCash"));
        EXPECT_FALSE(store->RetryPendingWrites());
    }
    // The game plays on with what it wrote.
    EXPECT_EQ(store->GetInt("QuizCash"), 20);
    EXPECT_EQ(store->GetString("MyName"), "Ada");
    // Pending writes are counted by key, one for QuizCash and one for MyName; the failed retry
    // above neither drops nor adds any.
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_FALSE(store->Health().cannotSave.empty());
    // The lock has to be released before the retry, which would otherwise time out again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->RetryPendingWrites());
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_TRUE(store->Health().cannotSave.empty());
    EXPECT_TRUE(store->SetInt("QuizCash", 30));
    // Closes the store so that the next one can take the save and has to read it from the file.
    store.reset();
    auto reopened = PreferenceStore::Open(file);
    EXPECT_EQ(reopened->GetInt("QuizCash"), 30);
    EXPECT_EQ(reopened->GetString("MyName"), "Ada");
}

// Runs `body` in a child process (file size limits and the like stay there); the child's checks
// report through its exit code: 0 passed, else the number of the failed step.
int InChild(const std::function<int()>& body) {
    // Results: -1 when the child could not be started or waited for, the body's own number when it
    // exited, and 100 plus the signal number when a signal ended it, so a crash by signal 11 gives
    // 111. An expectation that fails inside the child would not fail the parent's test, which is
    // why bodies return step numbers.
    ChildProcess child([&](int) {
        Log::SetEchoInfo(false);
        // The body has returned by now, so its local stores are closed. _exit then skips the exit
        // handlers and static destructors copied from the parent test program.
        _exit(body());
    });
    if (!child.Started()) return -1;
    const int status = child.Wait();
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A file size limit makes every write that would grow a file fail as on a full disk (EFBIG), on
// the real filesystem and without root.
bool LimitFileSize(rlim_t bytes) {
    // By default this signal ends the process when a write passes the limit. Ignored, it leaves
    // the write to fail with EFBIG, which is the error the store should see.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // Only the soft limit is lowered. The hard one stays, so the same process can raise the limit
    // again later; the minimum avoids asking for more than the hard limit allows.
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Undoes LimitFileSize by raising the soft limit to the hard one, which needs no privilege.
bool LiftFileSizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TEST_F(PreferenceStoreFileTest, FullDiskKeepsPlayGoingAndLosesNothingOnceThereIsRoom) {
    const std::string picture(100000, 'p');
    const int failedStep = InChild([&] {
        auto store = PreferenceStore::Open(file);
        if (!store->SetInt("CURRENT_STAGE_INDEX", 1)) return 1;
        // The limit holds for each file on its own, so neither the database nor its journal may
        // grow past the two present sizes added together.
        const auto used = fs::file_size(file) + fs::file_size(file.string() + "-wal");
        if (!LimitFileSize(used)) return 2;
        if (store->SetString("PicPath", picture)) return 3;  // cannot fit
        if (store->Health().cannotSave.empty()) return 4;
        // The results are ignored because single small writes may or may not fit. What counts is
        // that memory holds the last value, 40, and the whole picture.
        for (int stage = 2; stage <= 40; ++stage) store->SetInt("CURRENT_STAGE_INDEX", stage);
        if (store->GetInt("CURRENT_STAGE_INDEX") != 40 || store->GetString("PicPath") != picture) return 5;
        // The picture is still pending and still does not fit, so the retry has to fail until the
        // limit is lifted.
        if (store->RetryPendingWrites()) return 6;
        if (!LiftFileSizeLimit()) return 7;
        if (!store->RetryPendingWrites() || !store->Health().cannotSave.empty()) return 8;
        return 0;
    });
    ASSERT_EQ(failedStep, 0);
    // The child has ended, so its hold on the save is gone and the parent reads what really
    // reached the disk.
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetInt("CURRENT_STAGE_INDEX"), 40);
    EXPECT_EQ(store->GetString("PicPath"), picture);
    EXPECT_EQ(RawPragma(file, "PRAGMA integrity_check"), "ok");
}

// A small filesystem of the test's own: a tmpfs of `bytes` over `folder`, in a mount namespace of
// the calling (child) process, so nothing outside it sees the mount. Root cannot write through a
// tmpfs remounted read-only, nor past a full one. False where mounting is not allowed.
bool PrivateTmpfs(const fs::path& folder, std::size_t bytes) {
    // Mounting needs rights that an ordinary user or a container often lacks. A false here lets
    // the callers skip or use another way.
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Where the root mount is shared, a mount made here would spread to the parent's namespace as
    // well. Marking the whole tree private first prevents that, so this has to come before the
    // tmpfs is mounted.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string size = "size=" + std::to_string(bytes) + ",mode=0700";
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

// A remount changes the flags of the mount that is already there; source and type are ignored and
// may be null. Turning it read-only fails while a file on it is open for writing, so stores have
// to be closed first.
bool Remount(const fs::path& folder, bool readOnly) {
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

// Fills what is left of the filesystem holding `file` but `keep` bytes.
bool Fill(const fs::path& file, std::size_t keep) {
    const auto space = fs::space(file.parent_path());
    if (space.available <= keep) return true;
    std::ofstream out(file, std::ios::binary);
    const std::string block(4096, 'f');
    // Only whole blocks are written, so up to 4095 bytes more than `keep` can stay free: with
    // 10000 bytes to fill, two blocks go out and 1808 bytes remain. The loop also ends at the
    // first failed write.
    for (std::size_t left = space.available - keep; left >= block.size() && out; left -= block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.flush();
    return true;
}

// It lies above the step numbers the bodies return and below 100, where InChild starts to report
// signals, so it cannot be mistaken for either.
constexpr int kNoMount = 99;  // a child's exit code: this machine lets it mount nothing

// A save that cannot be written at the start (a full disk, a read-only filesystem) is opened for
// writing again once it can be, and everything changed meanwhile reaches it; at the close it is
// tried once more, and what still could not be saved is named.
TEST_F(PreferenceStoreFileTest, ASaveUnwritableAtTheStartIsWrittenOnceItCanBe) {
    struct Case {
        const char* name;
        // Both run inside the child, after the tmpfs is mounted, and so act on that small
        // filesystem only.
        std::function<bool()> block, unblock;
        bool atClose;  // unblocked only as the store closes
    };
    const fs::path filler = folder / "filler";
    const Case cases[] = {
        {"a read-only filesystem", [&] { return Remount(folder, true); }, [&] { return Remount(folder, false); },
         false},
        {"a full disk", [&] { return Fill(filler, 0); }, [&] { return fs::remove(filler); }, false},
        {"a full disk, room again only at the close", [&] { return Fill(filler, 0); },
         [&] { return fs::remove(filler); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own child and mount, and the mount disappears with the child. Every
        // case thus starts with an empty folder and enough room.
        const int failedStep = InChild([&] {
            if (!PrivateTmpfs(folder, 1 << 20)) return kNoMount;
            {
                // The starting value is saved and the store closed before the block, so that there
                // is a save to read and no open file to hinder the remount.
                auto store = PreferenceStore::Open(file);
                if (!store->SetInt("CURRENT_STAGE_INDEX", 5)) return 1;
            }
            if (!c.block()) return 2;
            auto store = PreferenceStore::Open(file);
            // An unwritable save must still load its old value and must not be swapped for a store
            // in memory.
            if (store->IsInMemory() || store->GetInt("CURRENT_STAGE_INDEX") != 5) return 3;
            const char* keys[] = {
                "CURRENT_STAGE_INDEX", "QuizCash", "MyName", "Vibration", "Playbg", "spintime", "language"};
            // Keys 0 to 6 get 100 to 106. The first one already has 5 on disk, so its change shows
            // that an existing value is replaced later too.
            for (int i = 0; i < 7; ++i) store->SetInt(keys[i], 100 + i);
            if (store->PendingWrites() != 7 || store->Health().cannotSave.empty()) return 4;
            // The block is still in force, so a retry must report failure.
            if (store->RetryPendingWrites()) return 5;
            if (!c.unblock()) return 6;
            if (c.atClose) {
                // No retry is called in this case: closing the store is the only chance left for
                // the seven values to be written.
                LogCapture log;
                store.reset();
                if (log.HasError("could not be saved")) return 7;
            } else {
                if (!store->RetryPendingWrites() || !store->Health().cannotSave.empty()) return 8;
                // After a successful retry the store writes directly again, with nothing left
                // pending. QuizCash is therefore 200 in this branch.
                if (!store->SetInt("QuizCash", 200) || store->PendingWrites() != 0) return 9;
                store.reset();
            }
            auto reopened = PreferenceStore::Open(file);
            for (int i = 1; i < 7; ++i) {
                // Key 1, QuizCash, is expected to be 200 where it was written again and 101 where
                // the store was closed at once. The others hold 100 + i. Codes 11 to 16 tell which
                // key was wrong.
                if (reopened->GetInt(keys[i]) != (i == 1 && !c.atClose ? 200 : 100 + i)) return 10 + i;
            }
            if (reopened->GetInt(keys[0]) != 100) return 10;
            return 0;
        });
        // The skip leaves the whole test, including the remaining cases and the last part, as
        // these need the same mount.
        if (failedStep == kNoMount) GTEST_SKIP() << "this machine lets the test mount no tmpfs of its own";
        EXPECT_EQ(failedStep, 0);
    }

    // A save that never becomes writable names at the close what it could not keep.
    const int failedStep = InChild([&] {
        if (!PrivateTmpfs(folder, 1 << 20)) return kNoMount;
        // The store is a temporary and closes at the end of the statement, so the file is complete
        // and closed before it becomes read-only.
        PreferenceStore::Open(file)->SetInt("CURRENT_STAGE_INDEX", 1);
        if (!Remount(folder, true)) return 1;
        LogCapture log;
        auto store = PreferenceStore::Open(file);
        store->SetInt("QuizCash", 9);
        store.reset();
        // The message has to give both the number of lost values and their keys.
        // CURRENT_STAGE_INDEX was saved earlier and does not appear in it.
        return log.HasError("1 changed values could not be saved before closing (QuizCash)") ? 0 : 2;
    });
    if (failedStep != kNoMount) {
        EXPECT_EQ(failedStep, 0);
    }
}

// In play a counter is written many times a second. On a disk with only a few hundred KB free,
// the journal must not take that room (SQLite's default lets it grow to 4 MB): the values still
// fit, and the changes made last are saved.
TEST_F(PreferenceStoreFileTest, TheJournalStaysSmallOnANearlyFullDisk) {
    const int failedStep = InChild([&] {
        constexpr std::size_t kFree = 600 * 1024;
        // With a mount, 600 KB are left for all files together. Without one, the limit lets each
        // file reach 600 KB by itself, which still catches a journal that grows without bound.
        if (PrivateTmpfs(folder, 2 << 20)) {
            Fill(folder / "filler", kFree);
        } else if (!LimitFileSize(kFree)) {  // no mount: a file size limit stands in for the disk
            return 1;
        }
        auto store = PreferenceStore::Open(file);
        if (store->IsInMemory()) return 2;
        // The 3000 frames make 3000 commits to one key and 30 to another, far more journal traffic
        // than 600 KB would hold if the space were not reused. The data itself stays tiny.
        for (int frame = 0; frame < 3000; ++frame) {
            if (!store->SetFloat("spintime", 1800.0f - static_cast<float>(frame) / 60.0f)) return 3;
            if (frame % 100 == 0 && !store->SetInt("QuizCash", frame)) return 4;
        }
        if (!store->SetInt("CURRENT_STAGE_INDEX", 42) || !store->SetString("MyName", "Ada")) return 5;
        store.reset();
        auto reopened = PreferenceStore::Open(file);
        if (reopened->GetInt("CURRENT_STAGE_INDEX") != 42 || reopened->GetString("MyName") != "Ada") return 7;
        // QuizCash is written at frames 0, 100 and so on, the last time at frame 2900.
        return reopened->GetInt("QuizCash") == 2900 ? 0 : 8;
    });
    EXPECT_EQ(failedStep, 0);
}

TEST_F(PreferenceStoreFileTest, ReadableButUnwritableSaveLoadsAndIsNeverMovedAside) {
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        // Root is not bound by permission bits, so the cases marked with this would block nothing
        // when run as root.
        bool needsNonRoot;
        // Here the block is a file size limit set inside the child, which leaves the parent able
        // to write; `block` itself does nothing.
        bool fullDisk;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"read-only file", true, false, [&] { fs::permissions(file, fs::perms::owner_read); }},
        {"read-only folder", true, false,
         [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); }},
        {"a folder at the journal's name", false, false, [&] { fs::create_directory(file.string() + "-wal"); }},
        {"a full disk at start", false, true, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && root) continue;  // permissions do not bind root
        // An earlier case may have taken away the rights on this folder, and removing its contents
        // needs them back.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
        fs::create_directory(folder);
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_TRUE(store->SetInt("CURRENT_STAGE_INDEX", 5));
        }
        // Taken after the store has closed and before the block, as the state that the file must
        // still have at the end.
        const std::string saved = ReadBytes(file);
        c.block();
        const int failedStep = InChild([&] {
            // A limit of 0 leaves no room in a regular file even for its first byte.
            if (c.fullDisk && !LimitFileSize(0)) return 1;
            LogCapture log;
            auto store = PreferenceStore::Open(file);
            if (store->GetInt("CURRENT_STAGE_INDEX") != 5) return 2;
            // A save that merely cannot be written is neither damaged nor foreign, so it must not
            // be reported as either.
            if (!store->Health().movedAside.empty() || !store->Health().refused.empty()) return 3;
            const bool written = store->SetInt("CURRENT_STAGE_INDEX", 6);
            if (store->GetInt("CURRENT_STAGE_INDEX") != 6) return 4;
            // Whatever could not be written must be said, in the log and in the health.
            if (!written && (store->Health().cannotSave.empty() || !log.HasError())) return 5;
            if (c.fullDisk && written) return 6;
            return 0;
        });
        EXPECT_EQ(failedStep, 0);
        // The rights come back before the checks, since listing the folder and reopening the save
        // in the parent need them.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(AsideCopies(file).empty());
        EXPECT_TRUE(ReadBytes(file) == saved) << "the save was changed";
        // Removes the folder that stood at the journal's name, so the reopening below finds
        // nothing in its way.
        fs::remove_all(file.string() + "-wal");
        // The saved 5 is still there; the 6 lived only in the child's memory.
        EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CURRENT_STAGE_INDEX"), 5);
    }
}

TEST_F(PreferenceStoreFileTest, DamagedSaveIsMovedAsideAndAFreshStoreStarts) {
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    // The 16 bytes, with the closing nul, are how SQLite marks its files. With them in front,
    // noise counts as a damaged save and is moved aside; a file without them is refused at the
    // default location.
    const std::string header("SQLite format 3\0", 16);

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"noise after the header, with a stray journal",
         [&](const fs::path& f) {
             WriteBytes(f, header + noise);
             WriteBytes(f.string() + "-wal", noise.substr(0, 100));
         }},
        {"truncated database",
         [](const fs::path& f) {
             {
                 auto store = PreferenceStore::Open(f);
                 // 300 values of 500 bytes make about 150000 bytes, spread over many pages, so
                 // cutting the file in half loses real data and not just spare room.
                 for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(500, 'v'));
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"one header byte that marks it read-only, for good",
         [&](const fs::path& f) {
             PreferenceStore::Open(f)->SetInt("CURRENT_STAGE_INDEX", 6);
             std::string bytes = ReadBytes(f);
             // Byte 19, the read version, is left alone, so SQLite can still read the file. Unlike
             // a missing permission, this cannot pass with time, and it is treated as damage and
             // not as something to retry.
             bytes[18] = '\x03';  // the write version SQLite requires to write the file
             WriteBytes(f, bytes);
         }},
        {"an index that no longer matches its table (only the full check sees it)",
         [](const fs::path& f) {
             // The index is filled with the type column first, and then its definition is
             // rewritten in the schema to name the value column. Every page is well formed, but
             // the index entries no longer agree with what the schema says they hold.
             RawExec(f,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                     "INSERT INTO prefs VALUES ('QuizCash', 'int', 5), ('MyName', 'text', 'Ada');"
                     "CREATE INDEX by_type ON prefs (type);"
                     "PRAGMA writable_schema=ON;"
                     "UPDATE sqlite_schema SET sql = 'CREATE INDEX by_type ON prefs (value)' WHERE name = 'by_type'");
             // Makes sure that the case tests what it claims: quick_check does not compare index
             // contents with the table, so it has to pass here.
             ASSERT_EQ(RawPragma(f, "PRAGMA quick_check"), "ok");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.damage(file);
        // Both files are read before the store opens, because opening is what moves them. A
        // journal that does not exist gives an empty string.
        const std::string original = ReadBytes(file);
        const std::string originalWal = ReadBytes(file.string() + "-wal");

        LogCapture log;
        auto store = PreferenceStore::Open(file);
        EXPECT_TRUE(log.HasError("moved aside"));
        // The store must be a real one at the old path again, and empty, not a fallback in memory.
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->File(), file);
        EXPECT_TRUE(store->All().empty());
        EXPECT_TRUE(store->SetInt("CURRENT_STAGE_INDEX", 4));

        const auto aside = AsideCopies(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store->Health().movedAside, aside[0]);
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file differs from the damaged one";
        // The journal keeps the new name of its database plus "-wal", so the pair can still be
        // opened together. Where there was no journal, both sides are empty.
        EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal) << "the journal did not go along";
        store.reset();
        EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CURRENT_STAGE_INDEX"), 4);
    }

    // A second damage within the same second must not overwrite the first copy.
    WriteBytes(file, header + noise);
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(AsideCopies(file).size(), 2u);
}

TEST_F(PreferenceStoreFileTest, WhatIsNotOursIsRefusedAndLeftExactlyAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f);
             // A file inside the folder makes it non-empty, so removing it to make room would lose
             // something.
             WriteBytes(f / "letter.txt", "dear diary");
         }},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }},
        {"a text file", [](const fs::path& f) { WriteBytes(f, "not a database, not a database"); }},
        {"another program's database", [](const fs::path& f) { RawExec(f, "CREATE TABLE scores (name, points)"); }},
        {"a prefs table of another shape", [](const fs::path& f) { RawExec(f, "CREATE TABLE prefs (key, value)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.place(file);
        // symlink_status looks at the link itself and does not follow it, so a link replaced by a
        // plain file would be noticed.
        const auto before = fs::symlink_status(file).type();
        // Only plain files are read: reading the pipe would wait for a writer that does not come.
        const std::string bytes = fs::is_regular_file(fs::symlink_status(file)) ? ReadBytes(file) : "";

        LogCapture log;
        auto store = PreferenceStore::Open(file);
        EXPECT_TRUE(log.HasError("refused"));
        EXPECT_FALSE(store->Health().refused.empty());
        EXPECT_FALSE(store->Health().cannotSave.empty());
        EXPECT_TRUE(store->IsInMemory());
        EXPECT_TRUE(store->SetInt("CURRENT_STAGE_INDEX", 4));  // play goes on in memory
        // The store closes before the folder is examined, so anything it might leave behind at the
        // close is caught too.
        store.reset();

        EXPECT_EQ(fs::symlink_status(file).type(), before);
        if (!bytes.empty()) {
            EXPECT_TRUE(ReadBytes(file) == bytes) << "the file was changed";
        }
        // Nothing was put beside it: no aside copy, no journal, no lock file.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // The file itself must be the only name left in the folder.
        EXPECT_EQ(names, std::vector<std::string>{file.filename().string()});
    }
}

// At the game's own save location nothing but the game writes, so a plain file there whose
// SQLite header was destroyed is a wrecked save: it goes aside and saving starts again, rather than
// every later session playing on memory. What is no plain file is still refused.
TEST_F(PreferenceStoreFileTest, AWreckedFileAtTheGamesOwnLocationGoesAside) {
    {
        auto store = PreferenceStore::Open(file);
        ASSERT_TRUE(store->SetInt("CURRENT_STAGE_INDEX", 9));
    }
    std::string wrecked = ReadBytes(file);
    // Overwrites just the 16 marker bytes. The pages behind them stay as they were, but the file
    // can no longer be recognized as a database.
    wrecked.replace(0, 16, std::string(16, '\x5a'));
    WriteBytes(file, wrecked);

    LogCapture log;
    // The location decides the outcome: at the default one, a plain file without the SQLite marker
    // is refused, as the text file in the test above is.
    auto store = PreferenceStore::Open(file, PreferenceStore::Location::GAME_OWN);
    EXPECT_TRUE(log.HasError("moved aside"));
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(store->Health().cannotSave.empty());
    const auto aside = AsideCopies(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == wrecked) << "the wrecked save was not kept as it was";
    EXPECT_TRUE(store->SetInt("CURRENT_STAGE_INDEX", 2));
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CURRENT_STAGE_INDEX"), 2);

    fs::remove_all(folder);
    fs::create_directory(folder);
    // A folder at the save's path is not a wrecked save, so even the game's own location does not
    // allow moving it.
    fs::create_directory(file);
    LogCapture refusal;
    EXPECT_TRUE(PreferenceStore::Open(file, PreferenceStore::Location::GAME_OWN)->IsInMemory());
    EXPECT_TRUE(refusal.HasError("refused"));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(PreferenceStoreFileTest, OneStoreHoldsASaveAtATime) {
    auto first = PreferenceStore::Open(file);
    ASSERT_TRUE(first->SetInt("CURRENT_STAGE_INDEX", 8));
    {
        LogCapture log;
        auto second = PreferenceStore::Open(file);
        EXPECT_TRUE(second->Health().heldByAnother);
        EXPECT_TRUE(log.HasError("another copy"));
        EXPECT_TRUE(second->IsInMemory());
        // The second store accepts the write in its own memory. The checks on the first store and
        // on the next one show that the file keeps 8.
        second->SetInt("CURRENT_STAGE_INDEX", 2);  // its stale view goes nowhere
    }
    // Another process is kept out the same way.
    EXPECT_EQ(InChild([&] { return PreferenceStore::Open(file)->Health().heldByAnother ? 0 : 1; }), 0);
    EXPECT_EQ(first->GetInt("CURRENT_STAGE_INDEX"), 8);
    // Closing the first store gives up the save, which the next one must then get without being
    // told that it is held.
    first.reset();

    auto next = PreferenceStore::Open(file);
    EXPECT_FALSE(next->Health().heldByAnother);
    EXPECT_EQ(next->GetInt("CURRENT_STAGE_INDEX"), 8);
}

// The lock is the save's, not a name's: whichever name reaches the file, one game holds it.
TEST_F(PreferenceStoreFileTest, ASaveReachedThroughAnotherNameIsHeldAllTheSame) {
    struct Case {
        const char* name;
        // It cannot be made earlier, because each case empties the folder and a hard link needs an
        // existing file to point to.
        std::function<fs::path()> otherName;  // made once the first store holds the save
    };
    const Case cases[] = {
        {"a symbolic link",
         [&] {
             fs::create_symlink(file, folder / "link.sqlite3");
             return folder / "link.sqlite3";
         }},
        {"a relative symbolic link through a linked folder",
         [&] {
             // The folder "here" leads back to its own parent, so here/rel.sqlite3 is rel.sqlite3,
             // which in turn names prefs.sqlite3 relative to the folder it lies in. Both steps
             // must be resolved to find that it is the same save.
             fs::create_directory_symlink(".", folder / "here");
             fs::create_symlink("prefs.sqlite3", folder / "rel.sqlite3");
             return folder / "here" / "rel.sqlite3";
         }},
        {"a hard link",
         [&] {
             // A hard link has no target to resolve: both names are equal and share one file.
             // Comparing resolved paths would not reveal that, so the hold has to depend on the
             // file itself.
             fs::create_hard_link(file, folder / "hard.sqlite3");
             return folder / "hard.sqlite3";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        auto first = PreferenceStore::Open(file);
        ASSERT_TRUE(first->SetInt("CURRENT_STAGE_INDEX", 8));
        const fs::path other = c.otherName();
        EXPECT_EQ(InChild([&] {
                      auto second = PreferenceStore::Open(other);
                      if (!second->Health().heldByAnother) return 1;
                      // If this write reached the file, the first store's values would be mixed
                      // with another game's.
                      second->SetInt("CURRENT_STAGE_INDEX", 51);
                      return 0;
                  }),
                  0);
        // The first store goes on writing after the second one has come and gone, and its twelve
        // writes must not be disturbed by that.
        for (int stage = 9; stage <= 20; ++stage) first->SetInt("CURRENT_STAGE_INDEX", stage);
        first.reset();
        // Through either name the save holds what the game that had it wrote, and one journal.
        EXPECT_EQ(PreferenceStore::Open(other)->GetInt("CURRENT_STAGE_INDEX"), 20);
        EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CURRENT_STAGE_INDEX"), 20);
        EXPECT_EQ(RawPragma(file, "PRAGMA integrity_check"), "ok");
    }

    // A link left where an older game kept its lock file is never followed nor needed.
    fs::remove_all(folder);
    fs::create_directory(folder);
    // The target does not exist. Opening the lock name with a plain create would follow the link
    // and make the target, which the last check of this test would notice.
    fs::create_symlink(folder / "elsewhere", file.string() + ".lock");
    auto first = PreferenceStore::Open(file);
    EXPECT_FALSE(first->IsInMemory());
    EXPECT_EQ(InChild([&] { return PreferenceStore::Open(file)->Health().heldByAnother ? 0 : 1; }), 0);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

// The save holds the player's name and picture: what the game makes is the player's alone, and
// what is not a save of ours keeps the modes it had.
TEST_F(PreferenceStoreFileTest, SavesArePrivateAndOthersFilesKeepTheirModes) {
    // Reduces the status to the nine permission bits, so it can be compared with octal numbers
    // such as 0600.
    auto mode = [](const fs::path& p) { return static_cast<int>(fs::status(p).permissions() & fs::perms::all); };
    // mkdtemp makes folders with mode 0700. Opening this one to 0755 lets the later check tell an
    // untouched folder from one that was made private.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path fresh = folder / "data" / "quizdeck" / "prefs.sqlite3";
    {
        auto store = PreferenceStore::Open(fresh, PreferenceStore::Location::GAME_OWN);
        ASSERT_TRUE(store->SetString("MyName", "Ada"));
        // Neither quizdeck nor data existed before, so the store made both, and both must be
        // closed to others.
        for (const fs::path& p : {fresh.parent_path(), fresh.parent_path().parent_path()}) {
            // The mask 077 keeps the group and other bits; 0 means that nobody but the owner has
            // any right.
            EXPECT_EQ(mode(p) & 077, 0) << p;
        }
        // The journal files exist only while the store is open, so they have to be checked inside
        // this block. They hold the same private values as the save.
        for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(fresh.string() + suffix) & 077, 0) << suffix;
    }
    EXPECT_EQ(mode(folder), 0755) << "a folder that was there is left as it is";

    // An older game's save, readable by all, in the game's own folder: made private.
    fs::permissions(fresh, static_cast<fs::perms>(0644));
    fs::permissions(fresh.parent_path(), static_cast<fs::perms>(0755));
    // The rights are tightened when the store opens at the game's own location, not just when
    // files are first made.
    PreferenceStore::Open(fresh, PreferenceStore::Location::GAME_OWN)->SetInt("QuizCash", 1);
    EXPECT_EQ(mode(fresh), 0600);
    EXPECT_EQ(mode(fresh.parent_path()), 0700);

    // What is not ours is left exactly as it was, mode included.
    WriteBytes(folder / "notes.txt", "not a database, not a database");
    RawExec(folder / "scores.db", "CREATE TABLE scores (name, points)");
    for (const char* name : {"notes.txt", "scores.db"}) {
        SCOPED_TRACE(name);
        fs::permissions(folder / name, static_cast<fs::perms>(0644));
        LogCapture log;
        // Refusing a file must come without any change to its mode, so the 0644 set above has to
        // be found again.
        EXPECT_TRUE(PreferenceStore::Open(folder / name)->IsInMemory());
        EXPECT_EQ(mode(folder / name), 0644);
    }
}

TEST_F(PreferenceStoreFileTest, UnwritableLocationFallsBackToMemory) {
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;
    };
    const Case cases[] = {
        {"folder path runs through a file",
         [&] {
             // A plain file stands where a folder would be needed, so the folders below it cannot
             // be created by any user, root included.
             WriteBytes(folder / "blocker", "x");
             return folder / "blocker" / "quizdeck" / "prefs.sqlite3";
         }},
        {"read-only folder holding a damaged file",
         [&] {
             fs::create_directory(folder / "locked");
             WriteBytes(folder / "locked" / "prefs.sqlite3", "not a database, not a database, not a database");
             // The file can be read, but without the write right on its folder it can be neither
             // renamed nor replaced.
             fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return folder / "locked" / "prefs.sqlite3";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = c.prepare();
        // The first case passes this check even for root, because its parent is not a folder at
        // all. Only the permission case is left out for a user whom permissions do not bind.
        if (access(target.parent_path().c_str(), W_OK) == 0 && fs::is_directory(target.parent_path())) {
            // Permissions do not bind this user (root): nothing to test here.
            continue;
        }
        LogCapture log;
        auto store = PreferenceStore::Open(target);
        EXPECT_TRUE(log.HasError("memory"));
        EXPECT_TRUE(store->IsInMemory());
        // A store in memory reports no file, even though it was asked to open one.
        EXPECT_TRUE(store->File().empty());
        EXPECT_TRUE(store->SetInt("Vibration", 1));
        EXPECT_EQ(store->GetInt("Vibration"), 1);
    }
}

TEST_F(PreferenceStoreFileTest, UnreadableEntriesAreSkippedNotFatal) {
    // Builds the table by hand in the store's own shape, so the file is accepted as a save. Three
    // rows are bad in different ways: text under an int tag, an unknown tag, and 5000000000, which
    // is above the 32-bit maximum of 2147483647.
    RawExec(file,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
            "INSERT INTO prefs VALUES ('textAsInt', 'int', 'seven'), ('unknownTag', 'bool', 1),"
            " ('tooBig', 'int', 5000000000), ('good', 'int', 3), ('name', 'text', 'Ada');");
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    EXPECT_TRUE(log.HasError("textAsInt"));
    EXPECT_TRUE(log.HasError("unknownTag"));
    EXPECT_TRUE(log.HasError("tooBig"));
    // Bad rows are no reason to give up the whole save, since the good ones must still load.
    EXPECT_FALSE(log.HasError("moved aside"));
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("good"), 3);
    EXPECT_EQ(store->GetString("name"), "Ada");
    // A skipped entry counts as absent, so reads of it give the default.
    EXPECT_FALSE(store->HasKey("textAsInt"));
    EXPECT_FALSE(store->HasKey("tooBig"));
    // Writing the key again replaces the bad row in the file, and the value loads normally at the
    // next open.
    EXPECT_TRUE(store->SetInt("tooBig", 9));
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("tooBig"), 9);
}

// Restores an environment variable when the scope ends, also when a failed assertion leaves the
// test early. The environment belongs to the whole process, so a change left behind would reach
// later tests.
class ScopedEnv {
public:
    // The name is kept as a pointer and not copied, so it has to outlive the object; string
    // literals do.
    explicit ScopedEnv(const char* variable) : name(variable) {
        // The value is copied because later setenv calls may invalidate the pointer that getenv
        // returns.
        if (const char* v = std::getenv(variable)) saved = v;
    }
    ~ScopedEnv() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A copy would restore the same variable a second time, at the end of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name = nullptr;
    // Empty means that the variable was not set at all, which is different from being set to an
    // empty string and is restored by unsetting it.
    std::optional<std::string> saved;
};

TEST_F(PreferenceStoreFileTest, DefaultPathFollowsXdgDataHomeThenHome) {
    // Both guards must be made before the first setenv below, since they record the values found
    // at that moment.
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    EXPECT_EQ(PreferenceStore::DefaultPath(), folder / "data" / "quizdeck" / "prefs.sqlite3");

    // The folder is created on first open.
    auto store = PreferenceStore::Open(PreferenceStore::DefaultPath());
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "quizdeck" / "prefs.sqlite3"));

    // A relative path in this variable counts as if it were not set, so the path under HOME is
    // used, just as after the unsetenv below.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(PreferenceStore::DefaultPath(), folder / "home" / ".local" / "share" / "quizdeck" / "prefs.sqlite3");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::DefaultPath(), folder / "home" / ".local" / "share" / "quizdeck" / "prefs.sqlite3");

    unsetenv("HOME");
    // With neither variable there is no place for a save. The empty path stands for that, and
    // opening it gives a store in memory and a logged error.
    EXPECT_TRUE(PreferenceStore::DefaultPath().empty());
    LogCapture log;
    EXPECT_TRUE(PreferenceStore::Open(PreferenceStore::DefaultPath())->IsInMemory());
    EXPECT_TRUE(log.HasError("memory"));
}

TEST_F(PreferenceStoreFileTest, PrefsServesMemoryUntilInstalledAndClosesTheReplacedStore) {
    // The installed store is shared by the whole process, so this first puts it into a known
    // state, whatever ran before.
    Prefs::Install(nullptr);
    EXPECT_TRUE(Prefs::Store().IsInMemory());
    Prefs::SetInt("language", 1);
    EXPECT_EQ(Prefs::GetInt("language"), 1);

    Prefs::Install(PreferenceStore::Open(file));
    EXPECT_EQ(Prefs::Store().File(), file);
    // The new store replaces the old one entirely; what was set in memory before is not carried
    // over.
    EXPECT_FALSE(Prefs::HasKey("language"));
    Prefs::SetString("MyName", "Ada");
    // The journal is there while the store is open, which gives the check after the next install
    // something to see disappear.
    EXPECT_TRUE(fs::exists(file.string() + "-wal"));

    // Closing the last connection folds the journal back into the file and removes it.
    Prefs::Install(PreferenceStore::Open(":memory:"));
    // The journal is gone without any explicit close, so replacing the installed store has closed
    // it.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    EXPECT_TRUE(Prefs::Store().IsInMemory());
    EXPECT_EQ(Prefs::GetString("MyName", "none"), "none");
    EXPECT_EQ(PreferenceStore::Open(file)->GetString("MyName"), "Ada");
    // Takes the store of this test out again, so the tests that follow do not read its values.
    Prefs::Install(nullptr);
}

}  // namespace
}  // namespace qd
