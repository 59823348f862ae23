#pragma once
// Saved values by key: 32-bit integers, floats and texts, on SQLite.
//
// Every write is its own committed transaction (WAL journal), so a crash or a kill loses nothing
// already written. Reading a key as another type than it was written gives the default, exactly
// as a read of an absent key does. A corrupt or unreadable file is moved aside and a fresh store
// starts; a folder that cannot be written falls back to memory. Both log an error; neither crashes.
//
// NOTE: reads are served from an in-memory mirror that only a successful commit updates, so a
// read costs no query and never disagrees with what is on disk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qd {

/// One saved value, for listings (the automation driver's "prefs").
struct PreferenceEntry {
    std::string key;
    std::variant<std::int32_t, float, std::string> value;
};

class PreferenceStore {
public:
    /// Opens (or creates) the store at `file`. Never fails: see the header note for what happens
    /// to a corrupt file or an unwritable folder. ":memory:" opens a store in memory.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    /// A store in memory: the same code on an in-memory database.
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    /// $XDG_DATA_HOME/quizdeck/prefs.sqlite3, else ~/.local/share/quizdeck/prefs.sqlite3; empty when
    /// neither variable is set (Open of an empty path keeps the values in memory, with an error).
    static std::filesystem::path DefaultPath();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    /// Writes and commits at once; false (with an error in the log) when the write failed, in
    /// which case the previous value stays.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// Every saved value, ordered by key.
    std::vector<PreferenceEntry> All() const;
    /// True when the store lives in memory only (asked for, or the fallback after an error).
    bool IsInMemory() const;
    /// The database file, empty for a store in memory.
    const std::filesystem::path& File() const;

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

/// The store the game reads and writes. The app installs the one on disk; tests install one in
/// memory. Until one is installed, a store in memory serves.
class Prefs {
public:
    static void Install(std::unique_ptr<PreferenceStore> store);
    static PreferenceStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) { return Store().GetString(key, defaultValue); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
};

}  // namespace qd
