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
    std::vector<bool> present;
};

struct LocalizationState {
    std::vector<std::string> names;
    std::map<int, Language> languages;
    int current = -1;
    std::uint64_t version = 0;
    std::set<std::pair<int, int>> reportedMissing;
    std::string empty;
};

LocalizationState& Words() {
    static LocalizationState state;
    return state;
}

struct Watchers {
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::function<void()>> byId;
};

Watchers& W() {
    static Watchers watchers;
    return watchers;
}

bool Load(int code, Language& lang) {
    if (lang.loaded) return !lang.failed;
    lang.loaded = true;
    const auto& names = Words().names;
    lang.words.assign(names.size(), std::string());
    lang.present.assign(names.size(), false);
    auto resource = Resources::LoadText(lang.tablePath);
    if (!resource) {
        lang.failed = true;
        return false;
    }
    nlohmann::json table = nlohmann::json::parse(resource->text, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        Log::Error("word table \"" + lang.tablePath + "\" is not a JSON object of word name to text");
        lang.failed = true;
        return false;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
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

const std::string& Lookup(int code, int wordId) {
    LocalizationState& s = Words();
    auto it = s.languages.find(code);
    if (wordId < 0 || static_cast<std::size_t>(wordId) >= s.names.size()) {
        if (s.reportedMissing.insert({code, wordId}).second) Log::Error("no word number " + std::to_string(wordId));
        return s.empty;
    }
    if (it == s.languages.end() || !Load(code, it->second) || !it->second.present[static_cast<std::size_t>(wordId)]) {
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
    ++s.version;
    // By id, looked up again each: a watcher may watch or unwatch others from its call.
    std::vector<std::uint64_t> ids;
    ids.reserve(W().byId.size());
    for (const auto& [id, changed] : W().byId) ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto watcher = W().byId.find(id);
        if (watcher == W().byId.end()) continue;
        auto changed = watcher->second;  // kept alive through a call that unwatches itself
        changed();
    }
}

int Localization::CurrentLanguage() { return Words().current; }
std::uint64_t Localization::Version() { return Words().version; }

std::uint64_t Localization::Watch(std::function<void()> changed) {
    const std::uint64_t id = W().nextId++;
    W().byId.emplace(id, std::move(changed));
    return id;
}

void Localization::Unwatch(std::uint64_t id) { W().byId.erase(id); }
const std::string& Localization::Text(int wordId) { return Lookup(Words().current, wordId); }
const std::string& Localization::Text(int code, int wordId) { return Lookup(code, wordId); }

void Localization::Reset() { Words() = LocalizationState{}; }

}  // namespace qd
