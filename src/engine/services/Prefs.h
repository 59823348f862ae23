#pragma once
// The saved values as the game uses them: get, set, has and a batch, on whichever store is
// installed. The store itself (opening, health, pending writes, the file) is in PreferenceStore.h;
// this header keeps it out of the many sources that only read and write values, so they do not
// compile its filesystem and variant machinery.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qd {

class PreferenceStore;

/// The store the game reads and writes. The app installs the one on disk; tests install one in
/// memory. Until one is installed, a store in memory serves.
class Prefs {
public:
    static void Install(std::unique_ptr<PreferenceStore> store);
    /// Installs a fresh, empty store in memory (what a test starts from).
    static void InstallInMemory();
    static PreferenceStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    /// False when the value could not reach the disk yet (kept in memory, pending; see
    /// PreferenceStore::SetInt).
    static bool SetInt(std::string_view key, std::int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
};

// Several preference writes committed as one transaction, for a scope:
//
//     PreferenceBatch batch;
//     Prefs::SetInt("Gold", gold + 10);
//     Prefs::SetInt("Pending", 0);
//     batch.Commit();
//
// Every write through the store between the batch's start and Commit lands together or not at
// all: a process killed in between keeps none of them. A batch that goes out of scope without
// Commit undoes its writes. Batches nest; the outermost commits.
//
// NOTE: lifetime rule: the store must outlive the batch (Prefs::Install of another store while a
// batch is open is a programming error).
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& target = Prefs::Store());
    ~PreferenceBatch();
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    /// Commits (the outermost batch) and closes the scope; false when it was given up (its writes
    /// undone) or could not reach the disk yet (its writes kept, pending; see CommitBatch).
    bool Commit();

private:
    PreferenceStore& store;
    bool open = true;
};

}  // namespace qd
