#pragma once
// PreferenceBatch, the scoped form of a store's batch, is declared with the other accessors in
// Prefs.h; this header adds the whole store for the code that also opens or inspects one.

#include "engine/services/PreferenceStore.h"
#include "engine/services/Prefs.h"
