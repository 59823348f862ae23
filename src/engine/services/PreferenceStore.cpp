#include "engine/services/PreferenceStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace qd {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<std::int32_t, float, std::string>;

// The type tags in the table; the value column has no declared type so SQLite keeps each value in
// its own storage class (INTEGER, REAL, TEXT).
constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";
constexpr std::string_view kTextTag = "text";

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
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

// Why an open attempt failed decides what happens next: a damaged file is moved aside and
// replaced, while a file we merely cannot use right now (busy, read-only, disk full) is left
// untouched and the game runs on memory.
enum class OpenFailure { NONE, DAMAGED, UNAVAILABLE };

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    Mirror mirror;
    fs::path file;  // empty when in memory
    bool inMemory = true;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { Close(false); }

    void Close(bool damaged) {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db != nullptr) {
            // A damaged file is about to be moved aside as evidence: closing must not checkpoint
            // its journal into it.
            if (damaged) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            db = nullptr;
        }
        mirror.clear();
    }

    OpenFailure Classify(int rc, std::string_view what, std::string& why) const {
        why = std::string(what) + ": " + ErrorText(db, rc);
        switch (rc & 0xff) {
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
            case SQLITE_FORMAT:
            case SQLITE_ERROR:  // e.g. a schema this build cannot read
                return OpenFailure::DAMAGED;
            case SQLITE_CANTOPEN: {
                // The file is there but cannot be opened: unreadable, so replaced. No file at all
                // means the folder refused to create one.
                std::error_code ec;
                return fs::exists(file, ec) ? OpenFailure::DAMAGED : OpenFailure::UNAVAILABLE;
            }
            default:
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

    // Read-only, so that a file which turns out not to be ours goes aside untouched.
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
                why = "not a preference store (it holds other tables, e.g. '" + objects.front() + "')";
                return OpenFailure::DAMAGED;
            }
            empty = true;
            return OpenFailure::NONE;
        }
        const std::vector<std::string> expected{"key:1", "type:0", "value:0"};
        if (columns != expected) {
            why = "the prefs table has an unexpected schema";
            return OpenFailure::DAMAGED;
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
                mirror.insert_or_assign(std::move(key),
                                        std::string(text != nullptr ? text : "",
                                                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2))));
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

    OpenFailure Open(std::string& why) {
        const std::string name = inMemory ? std::string(":memory:") : file.string();
        if (!inMemory) {
            std::error_code ec;
            const auto status = fs::status(file, ec);
            if (fs::exists(status) && !fs::is_regular_file(status)) {
                why = fs::is_directory(status) ? "a folder is in its place" : "it is not a regular file";
                return OpenFailure::DAMAGED;
            }
        }
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Classify(rc, "opening", why);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db, "main") == 1) {
            why = "the file is read-only";
            return OpenFailure::UNAVAILABLE;
        }
        bool empty = true;
        if (!inMemory) {
            std::vector<std::string> rows;
            rc = QueryTexts("PRAGMA quick_check", rows);
            if (rc != SQLITE_OK) return Classify(rc, "checking", why);
            if (rows.size() != 1 || rows.front() != "ok") {
                why = "the integrity check failed (" + (rows.empty() ? std::string("no answer") : rows.front()) + ")";
                return OpenFailure::DAMAGED;
            }
            if (const OpenFailure failure = CheckSchema(empty, why); failure != OpenFailure::NONE) return failure;
            // NOTE: WAL with synchronous=NORMAL syncs at checkpoints, not at each commit. A commit
            // has reached the operating system when the write returns, so a crash or kill of the
            // game loses nothing; only a power cut or OS crash can undo the last commits (never
            // corrupting the file). FULL would sync every commit and cap us far below the
            // thousands of writes per second per-frame counters need.
            rows.clear();
            rc = QueryTexts("PRAGMA journal_mode=WAL", rows);
            if (rc != SQLITE_OK) return Classify(rc, "switching to WAL", why);
            if (rows.empty() || rows.front() != "wal") {
                Log::Error("preferences: " + file.string() + ": WAL journal unavailable, using '" +
                           (rows.empty() ? std::string("?") : rows.front()) + "'");
            }
            rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Classify(rc, "setting synchronous", why);
        }
        if (empty) {
            rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Classify(rc, "creating the table", why);
        }
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) return Classify(rc, "preparing the write", why);
        return Load(why);
    }

    bool Write(std::string_view key, Value value) {
        if (upsert == nullptr) {
            Log::Error("preferences: cannot save '" + std::string(key) + "': the store is not open");
            return false;
        }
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
        if (rc != SQLITE_DONE) {
            Log::Error("preferences: cannot save '" + std::string(key) + "' in " +
                       (inMemory ? std::string("memory") : file.string()) + ": " + ErrorText(db, rc));
            return false;
        }
        // Only now, with the value committed, may reads see it.
        if (auto it = mirror.find(key); it != mirror.end()) {
            it->second = std::move(value);
        } else {
            mirror.emplace(std::string(key), std::move(value));
        }
        return true;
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
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::string base = file.string() + ".corrupt-" + std::to_string(now.count());
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : {"", "-wal", "-shm"}) taken = taken || fs::exists(fs::symlink_status(candidate + suffix, ec));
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
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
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

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> opened) : impl(std::move(opened)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    std::string why;
    if (impl->Open(why) != OpenFailure::NONE) {
        // Without SQLite's memory database every write fails with an error; reads still answer
        // with defaults.
        Log::Error("preferences: cannot open a store in memory: " + why);
        impl->Close(false);
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file) {
    if (file == ":memory:") return OpenInMemory();
    try {
        if (file.empty()) {
            Log::Error("preferences: no location for the saved values (neither XDG_DATA_HOME nor HOME is set); "
                       "keeping them in memory");
            return OpenInMemory();
        }
        const std::string where = "preferences: " + file.string() + ": ";
        if (file.has_parent_path()) {
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                Log::Error(where + "cannot create the folder (" + ec.message() + "); keeping the values in memory");
                return OpenInMemory();
            }
        }
        auto impl = std::make_unique<Impl>();
        impl->file = file;
        impl->inMemory = false;
        std::string why;
        OpenFailure failure = impl->Open(why);
        if (failure == OpenFailure::DAMAGED) {
            impl->Close(true);
            fs::path aside;
            std::string moveWhy;
            if (!MoveAside(file, aside, moveWhy)) {
                Log::Error(where + "unusable (" + why + ") and " + moveWhy + "; keeping the values in memory");
                return OpenInMemory();
            }
            Log::Error(where + "unusable (" + why + "); moved aside to " + aside.string() + ", starting afresh");
            failure = impl->Open(why);
        }
        if (failure != OpenFailure::NONE) {
            Log::Error(where + "cannot use the file (" + why + "); keeping the values in memory");
            return OpenInMemory();
        }
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
    } catch (const std::exception& e) {
        Log::Error("preferences: " + file.string() + ": " + e.what() + "; keeping the values in memory");
        return OpenInMemory();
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

const fs::path& PreferenceStore::File() const { return impl->file; }

namespace {

std::unique_ptr<PreferenceStore>& Installed() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

void Prefs::Install(std::unique_ptr<PreferenceStore> store) {
    Installed() = std::move(store);
}

PreferenceStore& Prefs::Store() {
    auto& store = Installed();
    if (!store) store = PreferenceStore::OpenInMemory();
    return *store;
}

}  // namespace qd
