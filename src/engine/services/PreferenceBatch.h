#pragma once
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

#include "engine/services/PreferenceStore.h"

namespace qd {

class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& target = Prefs::Store()) : store(target) { store.BeginBatch(); }
    ~PreferenceBatch() {
        if (open) store.RollbackBatch();
    }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    /// Commits (the outermost batch) and closes the scope; false when it was given up (its writes
    /// undone) or could not reach the disk yet (its writes kept, pending; see CommitBatch).
    bool Commit() {
        if (!open) return false;
        open = false;
        return store.CommitBatch();
    }

private:
    PreferenceStore& store;
    bool open = true;
};

}  // namespace qd
