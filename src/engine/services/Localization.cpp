/*
 * Keeps the word names, a table per language and the current language in one shared state, and
 * turns a word number into text. Tables are read on first need, by SetLanguage or by a lookup, and
 * matched to numbers through the names, so the names must be registered before a table is read. A
 * change of language raises the version and then calls the watchers, which live in a separate
 * store of reusable slots.
 */
#include "engine/services/Localization.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace qd {
namespace {

struct Language {
    std::string tablePath;
    bool loaded = false;
    bool failed = false;
    std::vector<std::string> words;  // by number; empty text = missing
    // Tells a word whose text is empty in the table from one the table lacks; Lookup decides by
    // this flag, not by the text.
    std::vector<bool> present;
};

struct LocalizationState {
    std::vector<std::string> names;
    std::map<int, Language> languages;
    int current = -1;
    std::uint64_t version = 0;
    // Pairs of language code and word number already reported; SetLanguage uses word number -1 for
    // a language that is unknown as a whole.
    std::set<std::pair<int, int>> reportedMissing;
    std::string empty;
};

LocalizationState& Words() {
    static LocalizationState state;
    return state;
}

/// Watchers in slots taken again once freed: a screen of thousands of labels, each watching while
/// it is shown, makes no allocation for it. An id is the slot (from 1) and the slot's generation,
/// so an id that was unwatched never reaches the watcher that took its slot after it.
struct Watchers {
    struct Entry {
        std::uint32_t generation = 1;
        std::function<void()> changed;  // empty: a free slot
    };
    std::vector<Entry> slots;
    std::vector<std::uint32_t> freeSlots;

    // The low 32 bits hold the slot plus one, the high 32 bits its generation: slot 0 in
    // generation 1 gives 4294967297, and in generation 2 gives 8589934593.
    static std::uint64_t IdOf(std::uint32_t index, std::uint32_t generation) {
        return (std::uint64_t{generation} << 32) | (std::uint64_t{index} + 1);
    }
    // The pointer is into slots, so it holds only until a Watch makes the vector grow.
    Entry* Find(std::uint64_t id) {
        const std::uint64_t low = id & 0xFFFFFFFFu;
        if (low == 0 || low > slots.size()) return nullptr;
        Entry& entry = slots[static_cast<std::size_t>(low - 1)];
        return entry.generation == static_cast<std::uint32_t>(id >> 32) && entry.changed ? &entry : nullptr;
    }
};

Watchers& W() {
    static Watchers watchers;
    return watchers;
}

bool Load(int code, Language& lang) {
    if (lang.loaded) return !lang.failed;
    // Set before reading, so a table that fails is not read again at each lookup; later calls just
    // return the remembered result.
    lang.loaded = true;
    const auto& names = Words().names;
    lang.words.assign(names.size(), std::string());
    lang.present.assign(names.size(), false);
    auto resource = Resources::LoadText(lang.tablePath);
    if (!resource) {
        lang.failed = true;
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    nlohmann::json table = nlohmann::json::parse(resource->text, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        Log::Error("word table \"" + lang.tablePath + "\" is not a JSON object of word name to text");
        lang.failed = true;
        return false;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        // The first matching name wins: if two numbers share a name, the text goes to the lower
        // one and the higher one counts as missing.
        std::size_t index = 0;
        while (index < names.size() && names[index] != it.key()) ++index;
        if (index == names.size()) {
            Log::Error("word table \"" + lang.tablePath + "\": unknown word \"" + it.key() + "\"");
            continue;
        }
        if (!it.value().is_string()) {
            Log::Error("word table \"" + lang.tablePath + "\": \"" + it.key() + "\" is not a text");
            continue;
        }
        lang.words[index] = it.value().get<std::string>();
        lang.present[index] = true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!lang.present[i]) {
            Log::Error("word table \"" + lang.tablePath + "\" (language " + std::to_string(code) + ") has no \"" +
                       names[i] + "\"");
        }
    }
    return true;
}

// A returned text lives in its language's table, so the reference lasts only until SetWordNames,
// Reset or an AddLanguage for the same code replaces that table.
const std::string& Lookup(int code, int wordId) {
    LocalizationState& s = Words();
    auto it = s.languages.find(code);
    if (wordId < 0 || static_cast<std::size_t>(wordId) >= s.names.size()) {
        if (s.reportedMissing.insert({code, wordId}).second) Log::Error("no word number " + std::to_string(wordId));
        return s.empty;
    }
    // Load has to come before the test of present, because it gives that vector its size.
    if (it == s.languages.end() || !Load(code, it->second) || !it->second.present[static_cast<std::size_t>(wordId)]) {
        // The pair is recorded even when nothing is logged; an unknown language or a failed table
        // adds no line for each word.
        if (s.reportedMissing.insert({code, wordId}).second && it != s.languages.end() && !it->second.failed) {
            Log::Error("word \"" + s.names[static_cast<std::size_t>(wordId)] + "\" has no text in language " +
                       std::to_string(code));
        }
        return s.names[static_cast<std::size_t>(wordId)];
    }
    return it->second.words[static_cast<std::size_t>(wordId)];
}

}  // namespace

void Localization::SetWordNames(std::vector<std::string> names) {
    Words().names = std::move(names);
    // Loaded words are stored by the old numbering, so each language goes back to unloaded and
    // keeps only its path.
    for (auto& [code, lang] : Words().languages) {
        std::string path = lang.tablePath;
        lang = Language{};
        lang.tablePath = std::move(path);
    }
}

void Localization::AddLanguage(int code, std::string tablePath) {
    Language lang;
    lang.tablePath = std::move(tablePath);
    Words().languages[code] = std::move(lang);
}

void Localization::SetLanguage(int code) {
    LocalizationState& s = Words();
    if (code == s.current) return;
    auto it = s.languages.find(code);
    if (it == s.languages.end()) {
        // Reported once per unknown code: the language switch tells the service every frame.
        if (s.reportedMissing.insert({code, -1}).second)
            Log::Error("no word table for language " + std::to_string(code));
        return;
    }
    if (!Load(code, it->second)) return;
    s.current = code;
    // Raised before the watchers run, so they already see the new language and version.
    ++s.version;
    // By id, looked up again each: a watcher may watch or unwatch others from its call.
    std::vector<std::uint64_t> ids;
    ids.reserve(W().slots.size());
    for (std::size_t i = 0; i < W().slots.size(); ++i) {
        const Watchers::Entry& entry = W().slots[i];
        if (entry.changed) ids.push_back(Watchers::IdOf(static_cast<std::uint32_t>(i), entry.generation));
    }
    // A watcher added during these calls is not in the list and first hears of the next change;
    // one unwatched meanwhile is no longer found and is skipped.
    for (std::uint64_t id : ids) {
        Watchers::Entry* watcher = W().Find(id);
        if (!watcher) continue;
        auto changed = watcher->changed;  // kept alive through a call that unwatches itself
        changed();
    }
}

int Localization::CurrentLanguage() { return Words().current; }
std::uint64_t Localization::Version() { return Words().version; }

std::uint64_t Localization::Watch(std::function<void()> changed) {
    Watchers& w = W();
    if (!changed) changed = [] {};  // an empty call still takes a slot of its own
    std::uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(w.slots.size());
        w.slots.emplace_back();
    }
    w.slots[index].changed = std::move(changed);
    return Watchers::IdOf(index, w.slots[index].generation);
}

void Localization::Unwatch(std::uint64_t id) {
    Watchers& w = W();
    Watchers::Entry* entry = w.Find(id);
    if (!entry) return;
    entry->changed = nullptr;
    // The new generation makes the old id stale before the slot is reused; on wrapping round, 0 is
    // skipped so that generations stay at 1 or above.
    if (++entry->generation == 0) entry->generation = 1;
    w.freeSlots.push_back(static_cast<std::uint32_t>(entry - w.slots.data()));
}
const std::string& Localization::Text(int wordId) { return Lookup(Words().current, wordId); }
const std::string& Localization::Text(int code, int wordId) { return Lookup(code, wordId); }

// The version goes back to 0 and the current language to -1, without calling the watchers.
void Localization::Reset() { Words() = LocalizationState{}; }

}  // namespace qd
