#include "engine/services/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<std::int32_t, float, std::string>;

std::function<void(const std::vector<PreferenceEntry>&)>& CommitListener() {
    static std::function<void(const std::vector<PreferenceEntry>&)> listener;
    return listener;
}

/// Tells the listener what one commit wrote; the list is built only when someone listens.
template <typename Pairs>
void Committed(const Pairs& written) {
    if (!CommitListener()) return;
    std::vector<PreferenceEntry> entries;
    for (const auto& [key, value] : written) entries.push_back({std::string(key), value});
    CommitListener()(entries);
}

// The type tags in the table; the value column has no declared type so SQLite keeps each value in
// its own storage class (INTEGER, REAL, TEXT).
constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";
constexpr std::string_view kTextTag = "text";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Long enough to ride out a checkpoint of another connection, short enough not to stall a frame
// noticeably when something else holds the file.
constexpr int kBusyTimeoutMs = 300;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using Mirror = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

// Why an open attempt failed decides what happens next: a damaged save is moved aside and
// replaced; a file that is not ours is refused and left as it is; a save we merely cannot write
// right now (busy, read-only, disk full) is tried read-only, and failing that left untouched while
// the game runs on memory.
enum class OpenFailure { NONE, DAMAGED, FOREIGN, UNAVAILABLE };

// Retrying a write that failed costs a transaction; per-frame writers must not turn a full disk
// into a stall every frame.
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Every SQLite database begins with these 16 bytes.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// "" when the file may be one of ours (empty, or an SQLite database); else why it is not.
std::string NotOurs(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return {};
    if (fs::is_directory(status)) return "a folder is in its place";
    if (!fs::is_regular_file(status)) return "it is not a regular file (a device, pipe or socket)";
    if (fs::file_size(file, ec) == 0 || ec) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};  // unreadable: the open below says so, without touching it
    char head[16] = {};
    in.read(head, sizeof head);
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
        std::string_view(head, sizeof head) != kSqliteHeader) {
        return "it is not an SQLite database";
    }
    return {};
}

// A URI for SQLite's "immutable" read: no journal, no lock, no shared memory, so a save in a
// folder we cannot write (or with something odd at its -wal) still reads.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return uri + "?immutable=1";
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

// The write version in a database's header (byte 18): 1 or 2 for a file SQLite may write. Any
// other value makes SQLite open the file read-only, for good; 0 when it cannot be read.
int HeaderWriteVersion(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[19] = {};
    if (!in.read(head, sizeof head)) return 0;
    return static_cast<unsigned char>(head[18]);
}

// Creates the missing folders of `folder` private to the player (0700): the save holds their
// name and picture. Folders that exist keep their modes.
bool CreatePrivateFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    if (folder.empty() || fs::is_directory(folder, ec)) return !ec;
    if (folder.has_parent_path() && folder.parent_path() != folder && !CreatePrivateFolders(folder.parent_path(), ec))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ec.clear();
    return fs::is_directory(folder, ec);
}

// An older game made its saves readable by every user; a save of ours that this user owns is
// made private when it is opened for writing. Nothing else is ever changed.
void MakePrivate(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string name = file.string() + suffix;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if ((st.st_mode & 077) != 0) ::chmod(name.c_str(), st.st_mode & 0700);
    }
}

// The game's own save folder, made by an older game readable by every user, is made private the
// same way; a folder the player chose is never changed.
void MakePrivateFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), st.st_mode & 0700);
}

// The journal is checkpointed into the save every this many pages (4 KiB each), a sixteenth of
// SQLite's default, and cut back to kJournalLimit bytes after, so it never holds more than a few
// hundred KB: on a nearly full disk that room holds the values, not a journal of megabytes (which
// cannot even be checkpointed then, as the save must grow to take its pages). A checkpoint syncs
// the disk, so it stays a few a second at most beside per-frame writers. A write the disk refuses
// for want of room still has the journal folded in and emptied first (see MakeRoom).
constexpr int kCheckpointPages = 64;
constexpr int kJournalLimit = 256 * 1024;

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    Mirror mirror;
    Mirror pending;   // written by the game, not yet on disk
    fs::path file;    // empty when in memory
    fs::path target;  // the file itself, every link resolved: what is opened, locked and moved
    bool inMemory = true;
    // Opened read-only (a full disk, a folder or file that refused writing): writes stay pending,
    // and opening for writing is tried again at each retry until it works.
    bool readOnly = false;
    int lockFd = -1;
    PreferenceHealth health;
    std::chrono::steady_clock::time_point nextRetry{};
    // The open batch: its depth, whether an inner batch gave it up, its writes (kept out of
    // `pending` until it ends, so none of them reaches the disk alone) and what each key it wrote
    // held before (absent: the key did not exist), to restore the mirror when it is undone.
    int batchDepth = 0;
    bool batchGivenUp = false;
    Mirror batch;
    std::vector<std::pair<std::string, std::optional<Value>>> undo;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (!pending.empty()) {
            // The last chance: a disk that has room again, or a folder made writable, still takes it.
            CommitPending(true);
            if (!pending.empty()) {
                std::string keys;
                int listed = 0;
                for (const auto& entry : pending) {
                    if (listed++ == 8) {
                        keys += ", ...";
                        break;
                    }
                    keys += (keys.empty() ? "" : ", ") + entry.first;
                }
                Log::Error("preferences: " + Where() + ": " + std::to_string(pending.size()) +
                           " changed values could not be saved before closing (" + keys + "): " +
                           (health.cannotSave.empty() ? std::string("the save cannot be written") : health.cannotSave));
            }
        }
        Close(false);
        Unlock();
    }

    std::string Where() const { return inMemory ? std::string("memory") : file.string(); }

    void Close(bool damaged) {
        CloseConnection(damaged);
        mirror.clear();
        pending.clear();
        readOnly = false;
    }

    // The database connection only: what the game holds stays.
    void CloseConnection(bool damaged) {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db != nullptr) {
            // A damaged file is about to be moved aside as evidence: closing must not checkpoint
            // its journal into it.
            if (damaged) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }

    void Unlock() {
        if (lockFd >= 0) ::close(lockFd);  // closing releases the lock
        lockFd = -1;
    }

    // Locks the save file itself for the life of the store, so the lock goes with the file and
    // not with a name: a second copy that reaches it through a symbolic link or a hard link is
    // kept out as surely as one given the same path (each name of a hard link would replay its
    // own journal). A missing save is created here, empty (a new SQLite database) and private.
    // flock's lock is apart from SQLite's own (fcntl) locks. False only when another holder has it.
    // NOTE: the descriptor is closed only after SQLite has closed the file: closing one drops the
    // process's fcntl locks on the file, SQLite's included.
    bool Lock() {
        Unlock();
        lockFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (lockFd < 0 && errno == ENOENT) {
            lockFd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (lockFd < 0 && errno == EEXIST) lockFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (lockFd < 0) {
            // A folder that refuses a new file cannot hold a save either: the open says so next.
            if (errno != ENOENT && errno != EACCES && errno != EROFS && errno != EPERM) {
                Log::Error("preferences: " + target.string() + ": cannot lock the save (" + std::strerror(errno) +
                           "); a second copy of the game would not be kept out");
            }
            return true;
        }
        while (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            const bool held = errno == EWOULDBLOCK;
            if (!held) Log::Error("preferences: " + target.string() + ": cannot lock (" + std::strerror(errno) + ")");
            Unlock();
            return !held;
        }
        return true;
    }

    OpenFailure Classify(int rc, std::string_view what, std::string& why) const {
        why = std::string(what) + ": " + ErrorText(db, rc);
        switch (rc & 0xff) {
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
                return OpenFailure::DAMAGED;
            default:
                // Busy, read-only, unopenable journal, full disk, another user's file: the save
                // may well be sound, so it is never moved for these.
                return OpenFailure::UNAVAILABLE;
        }
    }

    // Runs a statement that yields rows of one text column and collects them.
    int QueryTexts(const char* sql, std::vector<std::string>& rows) const {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.emplace_back(text != nullptr ? text : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Read-only, so that a file which turns out not to be ours is left untouched.
    OpenFailure CheckSchema(bool& empty, std::string& why) {
        empty = false;
        // Columns as "name:pk", in order.
        std::vector<std::string> columns;
        int rc = QueryTexts("SELECT name || ':' || pk FROM pragma_table_info('prefs')", columns);
        if (rc != SQLITE_OK) return Classify(rc, "reading the schema", why);
        if (columns.empty()) {
            std::vector<std::string> objects;
            rc = QueryTexts("SELECT name FROM sqlite_schema", objects);
            if (rc != SQLITE_OK) return Classify(rc, "reading the schema", why);
            if (!objects.empty()) {
                why = "another program's database (it holds other tables, e.g. '" + objects.front() + "')";
                return OpenFailure::FOREIGN;
            }
            empty = true;
            return OpenFailure::NONE;
        }
        const std::vector<std::string> expected{"key:1", "type:0", "value:0"};
        if (columns != expected) {
            why = "its prefs table is not ours (an unexpected schema)";
            return OpenFailure::FOREIGN;
        }
        return OpenFailure::NONE;
    }

    OpenFailure Load(std::string& why) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string key(keyText != nullptr ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            const auto* tagText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            std::string_view tag = tagText != nullptr ? tagText : "";
            const int storage = sqlite3_column_type(stmt, 2);
            if (tag == kIntTag && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                    mirror.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
                    continue;
                }
            } else if (tag == kFloatTag && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                mirror.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 2)));
                continue;
            } else if (tag == kFloatTag && storage == SQLITE_NULL) {
                // SQLite stores a NaN as NULL.
                mirror.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
                continue;
            } else if (tag == kTextTag && storage == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                mirror.insert_or_assign(
                    std::move(key),
                    std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2))));
                continue;
            }
            // One bad row does not make the file unusable: skip it, and the next write of the key
            // replaces it.
            Log::Error("preferences: " + file.string() + ": ignoring the unreadable entry '" + key + "' (type '" +
                       std::string(tag) + "')");
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Classify(rc, "loading the saved values", why);
        return OpenFailure::NONE;
    }

    // Creates the table when the file is new and prepares the write; either may fail on a disk
    // that refuses writes, and is tried again with the next commit.
    bool PrepareWrite(std::string& why) {
        if (upsert != nullptr) return true;
        int rc =
            sqlite3_exec(db,
                         "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
                         "WITHOUT ROWID",
                         nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(db, rc);
            return false;
        }
        return true;
    }

    // One attempt at a connection opened with `flags` on `name`.
    OpenFailure OpenWith(const std::string& name, int flags, std::string& why) {
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Classify(rc, "opening", why);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        readOnly = sqlite3_db_readonly(db, "main") == 1;
        bool empty = true;
        if (!inMemory) {
            std::vector<std::string> rows;
            // The full check: a save that only passes the quick one still loses values in play.
            rc = QueryTexts("PRAGMA integrity_check(1)", rows);
            if (rc != SQLITE_OK) return Classify(rc, "checking", why);
            if (rows.size() != 1 || rows.front() != "ok") {
                why = "the integrity check failed (" + (rows.empty() ? std::string("no answer") : rows.front()) + ")";
                return OpenFailure::DAMAGED;
            }
            if (const OpenFailure failure = CheckSchema(empty, why); failure != OpenFailure::NONE) return failure;
            // Only now that the header has been read does SQLite know whether it may write.
            readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
            // A save of ours whose own header forbids writing would lose every change at every
            // quit, forever: it is damaged, and goes aside like any other damage.
            if (const int version = HeaderWriteVersion(target); readOnly && version != 1 && version != 2) {
                why = "its header marks it read-only (write version " + std::to_string(version) + ")";
                return OpenFailure::DAMAGED;
            }
            if (!readOnly) {
                // NOTE: WAL with synchronous=NORMAL syncs at checkpoints, not at each commit. A
                // commit has reached the operating system when the write returns, so a crash or
                // kill of the game loses nothing; only a power cut or OS crash can undo the last
                // commits (never corrupting the file). FULL would sync every commit and cap us far
                // below the thousands of writes per second per-frame counters need.
                rows.clear();
                rc = QueryTexts("PRAGMA journal_mode=WAL", rows);
                if (rc != SQLITE_OK || rows.empty() || rows.front() != "wal") {
                    Log::Error("preferences: " + file.string() + ": WAL journal unavailable (" +
                               (rc != SQLITE_OK ? ErrorText(db, rc)
                                : rows.empty()  ? std::string("?")
                                                : rows.front()) +
                               ")");
                }
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
                KeepJournalSmall();
                MakePrivate(target);
            }
        }
        // An empty file (or a new one) has no table to read yet.
        if (!empty) {
            if (const OpenFailure failure = Load(why); failure != OpenFailure::NONE) return failure;
        }
        if (readOnly) return OpenFailure::NONE;
        std::string prepareWhy;
        if (!PrepareWrite(prepareWhy)) {
            if (inMemory) {
                why = "preparing the write: " + prepareWhy;
                return OpenFailure::UNAVAILABLE;
            }
            health.cannotSave = "the save cannot be written (" + prepareWhy + ")";
        }
        return OpenFailure::NONE;
    }

    // After a write failed for want of room: folds the journal into the save and empties it, so
    // that what room the disk has can take the write. True when that was done.
    bool MakeRoom(int rc) {
        const int primary = rc & 0xff;
        if (inMemory || db == nullptr || (primary != SQLITE_FULL && primary != SQLITE_IOERR)) return false;
        return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    }

    void KeepJournalSmall() {
        sqlite3_wal_autocheckpoint(db, kCheckpointPages);
        const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kJournalLimit);
        std::vector<std::string> rows;
        QueryTexts(limit.c_str(), rows);
    }

    // A connection for writing to a save loaded read-only, without reloading it: what the game
    // holds is the truth. Succeeds only on the same save, still ours, now writable; then every
    // value the file lacks becomes pending (all of them when it is empty, e.g. made anew).
    bool Reopen(std::string& why) {
        CloseConnection(false);
        int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
        }
        bool empty = false;
        std::vector<std::string> rows;
        if (rc != SQLITE_OK) {
            why = ErrorText(db, rc);
        } else if (sqlite3_db_readonly(db, "main") == 1) {
            why = "the save is still read-only";
        } else if (CheckSchema(empty, why) != OpenFailure::NONE) {
            rc = SQLITE_ERROR;
        } else if ((rc = QueryTexts("PRAGMA journal_mode=WAL", rows)) != SQLITE_OK || rows.empty() ||
                   rows.front() != "wal") {
            why = rc != SQLITE_OK ? ErrorText(db, rc) : std::string("the journal cannot be made");
            rc = SQLITE_ERROR;
        } else {
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            KeepJournalSmall();
            std::string prepareWhy;
            if (PrepareWrite(prepareWhy)) {
                readOnly = false;
                if (empty) {
                    for (const auto& [key, value] : mirror) {
                        if (batch.find(key) == batch.end()) pending.try_emplace(key, value);
                    }
                }
                MakePrivate(target);
                Log::Info("preferences: " + Where() + ": the save can be written again");
                return true;
            }
            why = prepareWhy;
        }
        if (rc == SQLITE_OK && why.empty()) why = "the save cannot be written";
        CloseConnection(false);
        return false;
    }

    // Read-write if we can; else read-only, and last without journal or locks at all, so that a
    // sound save we cannot write still loads. A damaged or foreign file ends the attempts.
    OpenFailure Open(std::string& why) {
        if (inMemory) return OpenWith(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
        OpenFailure failure = OpenWith(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
        if (failure != OpenFailure::UNAVAILABLE) return ReadOnlyNote(failure);
        const std::string readWriteWhy = why;
        Close(false);
        std::error_code ec;
        if (!fs::exists(target, ec)) return failure;  // nothing to read: the folder refused a new file
        failure = OpenWith(target.string(), SQLITE_OPEN_READONLY, why);
        if (failure == OpenFailure::UNAVAILABLE) {
            Close(false);
            failure = OpenWith(ImmutableUri(target), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
        }
        if (failure == OpenFailure::NONE) {
            readOnly = true;
            health.cannotSave = "the save can be read but not written (" + readWriteWhy + ")";
        }
        return failure;
    }

    OpenFailure ReadOnlyNote(OpenFailure failure) {
        if (failure == OpenFailure::NONE && readOnly) health.cannotSave = "the save is read-only";
        return failure;
    }

    // One upsert in the current transaction (or its own); the SQLite result.
    int Step(std::string_view key, const Value& value) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(upsert, 2, kIntTag.data(), static_cast<int>(kIntTag.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(upsert, 2, kFloatTag.data(), static_cast<int>(kFloatTag.size()), SQLITE_STATIC);
            sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, kTextTag.data(), static_cast<int>(kTextTag.size()), SQLITE_STATIC);
            sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return rc;
    }

    void Failed(std::string_view key, std::string reason) {
        nextRetry = std::chrono::steady_clock::now() + kRetryInterval;
        if (!health.cannotSave.empty()) return;  // said once, not once per frame
        health.cannotSave = "cannot save '" + std::string(key) + "': " + reason;
        Log::Error("preferences: " + Where() + ": " + health.cannotSave +
                   "; the game keeps the values in memory and retries");
    }

    // Commits every pending value in one transaction; `force` ignores the retry interval.
    bool CommitPending(bool force) {
        if (pending.empty()) return true;
        if (!force && std::chrono::steady_clock::now() < nextRetry) return false;
        std::string why;
        if (readOnly && !inMemory && !Reopen(why)) {
            Failed(pending.begin()->first, why);
            return false;
        }
        if (db == nullptr || readOnly) return false;
        if (!PrepareWrite(why)) {
            Failed(pending.begin()->first, why);
            return false;
        }
        int rc = SQLITE_OK;
        std::string failedKey;
        for (bool roomMade = false;;) {
            failedKey.clear();
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                for (const auto& [key, value] : pending) {
                    if ((rc = Step(key, value)) != SQLITE_DONE) {
                        failedKey = key;
                        break;
                    }
                }
                if (failedKey.empty()) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
            if (rc == SQLITE_OK && failedKey.empty()) break;
            why = ErrorText(db, rc);
            if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (roomMade || !MakeRoom(rc)) {
                Failed(failedKey.empty() ? pending.begin()->first : failedKey, why);
                return false;
            }
            roomMade = true;
        }
        if (!health.cannotSave.empty()) {
            Log::Info("preferences: " + Where() + ": saving works again; " + std::to_string(pending.size()) +
                      " pending values saved");
        }
        if (!inMemory) Committed(pending);
        pending.clear();
        health.cannotSave.clear();
        return true;
    }

    bool Write(std::string_view key, Value value) {
        if (batchDepth > 0) RememberForUndo(key);
        // What the game wrote is the truth from now on, saved or not.
        auto it = mirror.find(key);
        if (it != mirror.end()) {
            it->second = value;
        } else {
            mirror.emplace(std::string(key), value);
        }
        if (batchDepth > 0) {
            Keep(batch, key, std::move(value));
            return true;
        }
        int rc = SQLITE_OK;
        if (db != nullptr && pending.empty() && upsert != nullptr && !readOnly &&
            (rc = Step(key, value)) == SQLITE_DONE) {
            if (!inMemory) Committed(std::array<std::pair<std::string_view, const Value&>, 1>{{{key, value}}});
            return true;
        }
        Keep(pending, key, std::move(value));
        if (db == nullptr && !readOnly) {
            Failed(key, "the store is not open");
            return false;
        }
        // Opening for writing is tried again at most once a second, as a failed write is.
        if (readOnly) return CommitPending(false);
        if (pending.size() == 1 && upsert != nullptr) {
            // The single write just failed: no point retrying it at once, unless the journal
            // took the room it needed.
            if (MakeRoom(rc)) return CommitPending(true);
            Failed(key, ErrorText(db, rc));
            return false;
        }
        return CommitPending(false);
    }

    static void Keep(Mirror& values, std::string_view key, Value value) {
        if (auto it = values.find(key); it != values.end()) {
            it->second = std::move(value);
        } else {
            values.emplace(std::string(key), std::move(value));
        }
    }

    void RememberForUndo(std::string_view key) {
        for (const auto& entry : undo) {
            if (entry.first == key) return;
        }
        const auto it = mirror.find(key);
        undo.emplace_back(std::string(key), it != mirror.end() ? std::optional<Value>(it->second) : std::nullopt);
    }

    void Begin() {
        if (batchDepth++ > 0) return;
        batchGivenUp = false;
        batch.clear();
        undo.clear();
    }

    // NOTE: a batch that cannot reach the disk is not undone: like any failed write its values
    // stay the truth in memory, now pending, and every pending value is committed in a single
    // transaction. So the disk goes from before the batch to after it in one step, whenever that
    // happens, and a payout is neither taken back from the player nor saved in part (which could
    // pay it again after a restart).
    bool End(bool commit) {
        if (batchDepth == 0) {
            Log::Error("preferences: a batch ended that was never begun");
            return false;
        }
        if (!commit) batchGivenUp = true;
        if (--batchDepth > 0) return !batchGivenUp;
        if (batchGivenUp) {
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
                if (it->second) {
                    Keep(mirror, it->first, *it->second);
                } else if (auto found = mirror.find(it->first); found != mirror.end()) {
                    mirror.erase(found);
                }
            }
        } else {
            for (auto& [key, value] : batch) Keep(pending, key, std::move(value));
        }
        batch.clear();
        undo.clear();
        if (batchGivenUp) return false;
        if (pending.empty()) return true;
        if (db == nullptr && !readOnly) {
            Failed(pending.begin()->first, "the store is not open");
            return false;
        }
        // A batch is a save point the game asked for: tried now, not at the next retry time; a
        // save that must first be opened for writing again waits for that, as single writes do.
        return CommitPending(!readOnly);
    }

    template <typename T>
    const T* Find(std::string_view key) const {
        const auto it = mirror.find(key);
        return it != mirror.end() ? std::get_if<T>(&it->second) : nullptr;
    }
};

namespace {

// "<file>.corrupt-<unix time>", with "-<n>" added when that name is taken; empty if all are.
fs::path AsideName(const fs::path& file) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::string base = file.string() + ".corrupt-" + std::to_string(now.count());
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : {"", "-wal", "-shm"})
            taken = taken || fs::exists(fs::symlink_status(candidate + suffix, ec));
        if (!taken) return candidate;
    }
    return {};
}

// Moves the file and its journal files out of the way, kept for inspection under one name so the
// moved copy still opens with its journal. False when something could not be moved: the caller
// then gives up on the file rather than start a fresh store next to half of an old one.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& why) {
    aside = AsideName(file);
    if (aside.empty()) {
        why = "no free name to move it aside to";
        return false;
    }
    std::error_code ec;
    bool moved = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = file.string() + suffix;
        const auto status = fs::symlink_status(from, ec);
        if (!fs::exists(status)) continue;
        // Only files go: a folder or device at a journal's name is not ours to move.
        if (!fs::is_regular_file(status)) {
            why = from.string() + " is not a regular file";
            return false;
        }
        fs::rename(from, aside.string() + suffix, ec);
        if (ec) {
            why = "cannot move " + from.string() + " aside: " + ec.message();
            return false;
        }
        moved = true;
    }
    if (!moved) why = "nothing to move aside";
    return moved;
}

PreferenceHealth Unsaved(std::string cannotSave, std::string refused = {}, bool heldByAnother = false) {
    PreferenceHealth health;
    health.cannotSave = std::move(cannotSave);
    health.refused = std::move(refused);
    health.heldByAnother = heldByAnother;
    return health;
}

// The store in memory that stands in when the file cannot serve, carrying why.
std::unique_ptr<PreferenceStore::Impl> MemoryImpl(PreferenceHealth health) {
    auto impl = std::make_unique<PreferenceStore::Impl>();
    std::string why;
    if (impl->Open(why) != OpenFailure::NONE) {
        // Without SQLite's memory database every write fails with an error; reads still answer
        // with defaults.
        Log::Error("preferences: cannot open a store in memory: " + why);
        impl->Close(false);
    }
    impl->health = std::move(health);
    return impl;
}

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> opened) : impl(std::move(opened)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(MemoryImpl({})));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, Location where) {
    if (file == ":memory:") return OpenInMemory();
    auto inMemory = [](PreferenceHealth health) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(MemoryImpl(std::move(health))));
    };
    try {
        if (file.empty()) {
            Log::Error(
                "preferences: no location for the saved values (neither XDG_DATA_HOME nor HOME is set); "
                "keeping them in memory");
            return inMemory(Unsaved("there is no folder to save in"));
        }
        const std::string place = "preferences: " + file.string() + ": ";
        std::error_code statusError;
        const bool ownPlainFile =
            where == Location::GAME_OWN && fs::is_regular_file(fs::symlink_status(file, statusError));
        if (const std::string notOurs = NotOurs(file); !notOurs.empty() && !ownPlainFile) {
            Log::Error(place + "refused: " + notOurs + "; left as it is, keeping the values in memory");
            return inMemory(Unsaved("the save location is refused (" + notOurs + ")", notOurs));
        }
        if (file.has_parent_path()) {
            std::error_code ec;
            CreatePrivateFolders(file.parent_path(), ec);
            if (!ec && where == Location::GAME_OWN) MakePrivateFolder(file.parent_path());
            if (ec) {
                Log::Error(place + "cannot create the folder (" + ec.message() + "); keeping the values in memory");
                return inMemory(Unsaved("the save folder cannot be created (" + ec.message() + ")"));
            }
        }
        auto impl = std::make_unique<Impl>();
        impl->file = file;
        // Every link resolved, so that the journal, the lock and a copy moved aside are those of
        // the file itself, whichever name reached it.
        impl->target = fs::weakly_canonical(fs::absolute(file));
        impl->inMemory = false;
        if (!impl->Lock()) {
            Log::Error(place + "another copy of the game is using this save; this one writes nothing to it");
            return inMemory(Unsaved("another copy of the game is using the save", {}, true));
        }
        std::string why;
        OpenFailure failure = impl->Open(why);
        if (failure == OpenFailure::DAMAGED) {
            impl->Close(true);
            fs::path aside;
            std::string moveWhy;
            if (!MoveAside(impl->target, aside, moveWhy)) {
                Log::Error(place + "unusable (" + why + ") and " + moveWhy + "; keeping the values in memory");
                return inMemory(Unsaved("the save is damaged and could not be moved aside (" + moveWhy + ")"));
            }
            Log::Error(place + "unusable (" + why + "); moved aside to " + aside.string() + ", starting afresh");
            impl->health.movedAside = aside;
            // The lock went aside with the damaged file: the fresh one is locked before use.
            if (!impl->Lock()) {
                Log::Error(place + "another copy of the game took the save meanwhile; this one writes nothing to it");
                return inMemory(Unsaved("another copy of the game is using the save", {}, true));
            }
            failure = impl->Open(why);
        }
        if (failure == OpenFailure::FOREIGN) {
            impl->Close(false);
            impl->Unlock();
            Log::Error(place + "refused: " + why + "; left as it is, keeping the values in memory");
            return inMemory(Unsaved("the save location is refused (" + why + ")", why));
        }
        if (failure != OpenFailure::NONE) {
            Log::Error(place + "cannot use the file (" + why + "); left as it is, keeping the values in memory");
            PreferenceHealth health = Unsaved("the save cannot be used (" + why + ")");
            health.movedAside = impl->health.movedAside;
            return inMemory(std::move(health));
        }
        if (!impl->health.cannotSave.empty()) {
            Log::Error(place + impl->health.cannotSave + "; playing on, progress is kept in memory only");
        }
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
    } catch (const std::exception& e) {
        Log::Error("preferences: " + file.string() + ": " + e.what() + "; keeping the values in memory");
        return inMemory(Unsaved(e.what()));
    }
}

fs::path PreferenceStore::DefaultPath() {
    // Relative XDG paths are to be ignored, as the base directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "quizdeck" / "prefs.sqlite3";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "quizdeck" / "prefs.sqlite3";
    }
    return {};
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* v = impl->Find<std::int32_t>(key);
    return v != nullptr ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = impl->Find<float>(key);
    return v != nullptr ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = impl->Find<std::string>(key);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl->mirror.find(key) != impl->mirror.end(); }

void PreferenceStore::OnCommit(std::function<void(const std::vector<PreferenceEntry>& written)> committed) {
    CommitListener() = std::move(committed);
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) { return impl->Write(key, value); }
bool PreferenceStore::SetFloat(std::string_view key, float value) { return impl->Write(key, value); }
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return impl->Write(key, std::string(value));
}

std::vector<PreferenceEntry> PreferenceStore::All() const {
    std::vector<PreferenceEntry> entries;
    entries.reserve(impl->mirror.size());
    for (const auto& [key, value] : impl->mirror) entries.push_back({key, value});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

bool PreferenceStore::IsInMemory() const { return impl->inMemory; }

void PreferenceStore::BeginBatch() { impl->Begin(); }
bool PreferenceStore::CommitBatch() { return impl->End(true); }
void PreferenceStore::RollbackBatch() { impl->End(false); }
bool PreferenceStore::InBatch() const { return impl->batchDepth > 0; }

PreferenceHealth PreferenceStore::Health() const { return impl->health; }

std::size_t PreferenceStore::PendingWrites() const { return impl->pending.size(); }

bool PreferenceStore::RetryPendingWrites() { return impl->CommitPending(true); }

const fs::path& PreferenceStore::File() const { return impl->file; }

namespace {

std::unique_ptr<PreferenceStore>& InstalledStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

void Prefs::Install(std::unique_ptr<PreferenceStore> store) { InstalledStore() = std::move(store); }

PreferenceStore& Prefs::Store() {
    auto& store = InstalledStore();
    if (!store) store = PreferenceStore::OpenInMemory();
    return *store;
}

void Prefs::InstallInMemory() { Install(PreferenceStore::OpenInMemory()); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
bool Prefs::SetInt(std::string_view key, std::int32_t value) { return Store().SetInt(key, value); }
bool Prefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
bool Prefs::SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }

PreferenceBatch::PreferenceBatch(PreferenceStore& target) : store(target) { store.BeginBatch(); }

PreferenceBatch::~PreferenceBatch() {
    if (open) store.RollbackBatch();
}

bool PreferenceBatch::Commit() {
    if (!open) return false;
    open = false;
    return store.CommitBatch();
}

}  // namespace qd
