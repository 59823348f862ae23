#pragma once
// Saved values by key: 32-bit integers, floats and texts, on SQLite.
//
// Every write is its own committed transaction (WAL journal, synchronous=NORMAL), so a crash or a
// kill of the program loses nothing already written; a power cut or an operating-system crash can
// undo the last commits (whole ones, never damaging the file). Reading a key as another type than it was written gives the default, exactly
// as a read of an absent key does.
//
// Only what is plainly ours is ever moved: an SQLite file that fails to open or its integrity
// check goes aside and a fresh store starts. Anything else at the path (a folder, a device, a file
// that is not SQLite, another program's database) is left exactly as it is and refused, except that
// a plain file at the game's own save location that lost its SQLite header goes aside too, and so
// does a save of ours that fails the full integrity check or whose own header forbids writing. A
// save that reads but cannot be written (a read-only folder or filesystem, a full disk, a blocked
// journal) is loaded read-only and opened for writing again as soon as that works. While a running
// game holds a save, a lock on the file itself (whatever link reached it) keeps a second copy out.
// What the store creates is private (folders 0700, files 0600). None of this crashes; each logs an
// error and shows in Health().
//
// NOTE: reads are served from an in-memory mirror that holds what the game last wrote. A write
// that cannot reach the disk stays there as the truth, pending, and is retried (at most once a
// second on later writes, and at RetryPendingWrites()); once writing works again every pending
// value is committed in one transaction.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/Prefs.h"

namespace qd {

/// One saved value, for listings (the automation driver's "prefs").
struct PreferenceEntry {
    std::string key;
    std::variant<std::int32_t, float, std::string> value;
};

/// What became of the save when it was opened, and whether writes reach it now.
struct PreferenceHealth {
    /// The path was refused and left untouched (not a save of ours); the values live in memory.
    std::string refused;
    /// Another running game holds the save; this store is in memory and writes nothing there.
    bool heldByAnother = false;
    /// Where a damaged save was moved; empty when nothing was moved.
    std::filesystem::path movedAside;
    /// Empty while every write reaches the disk; else why progress cannot be saved right now.
    std::string cannotSave;
};

class PreferenceStore {
public:
    /// Whose place `file` is: one the player named (anything there that is not plainly a save of
    /// ours is refused), or the game's own save location, where a plain file that is no longer an
    /// SQLite database can only be a wrecked save of ours and goes aside like any damaged one.
    enum class Location { CHOSEN, GAME_OWN };

    /// Opens (or creates) the store at `file`. Never fails: see the header note for what happens
    /// to a corrupt file or an unwritable folder. ":memory:" opens a store in memory.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, Location where = Location::CHOSEN);
    /// A store in memory: the same code on an in-memory database.
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    /// $XDG_DATA_HOME/quizdeck/prefs.sqlite3, else ~/.local/share/quizdeck/prefs.sqlite3; empty when
    /// neither variable is set (Open of an empty path keeps the values in memory, with an error).
    static std::filesystem::path DefaultPath();
    /// Runs `committed` after every commit that reached a store on disk, with the values that
    /// commit wrote (null: nothing runs). A platform whose files are only a copy of a slower store
    /// (a browser's) journals them and copies the files then.
    static void OnCommit(std::function<void(const std::vector<PreferenceEntry>& written)> committed);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    /// Writes and commits at once; false when the value could not reach the disk: it is then
    /// kept in memory (reads see it), logged, and committed by a later successful retry.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// Opens a batch: the writes until the matching CommitBatch reach the disk in one transaction,
    /// all or none, so a kill between two of them keeps neither. Reads see a batch's writes at
    /// once; inside a batch a Set only answers whether it was taken. Batches nest; only the
    /// outermost commits. See PreferenceBatch for the scoped form.
    void BeginBatch();
    /// Ends the batch; the outermost commits. False in two cases. A batch given up (by an inner
    /// RollbackBatch) has every write undone, also in what reads see. A batch that cannot reach
    /// the disk is kept like any failed write: in memory, pending, and committed later together
    /// with every other pending value, never in part.
    bool CommitBatch();
    /// Ends the batch undoing its writes; an inner rollback makes the outer batch fail too.
    void RollbackBatch();
    bool InBatch() const;

    /// Every saved value, ordered by key.
    std::vector<PreferenceEntry> All() const;
    /// True when the store lives in memory only (asked for, or the fallback after an error).
    bool IsInMemory() const;
    /// How the open went and whether progress is being saved; see PreferenceHealth.
    PreferenceHealth Health() const;
    /// Values written but not yet on disk.
    std::size_t PendingWrites() const;
    /// Tries to commit the pending values now; true when nothing is left pending.
    bool RetryPendingWrites();
    /// The database file, empty for a store in memory.
    const std::filesystem::path& File() const;

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace qd
