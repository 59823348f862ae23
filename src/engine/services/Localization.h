#pragma once
// The localization service: the current language and the interface words in it.
//
// The game registers its word names (by number) and one word table per language; a table is a
// JSON object from word name to text, loaded as a text resource the first time its language is
// set. Localized labels ask for their word by number and redraw when Version() changes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class Localization {
public:
    /// The word names, index = word number.
    static void SetWordNames(std::vector<std::string> names);
    /// Makes `code` a language whose words are in the text resource `tablePath`.
    static void AddLanguage(int code, std::string tablePath);

    /// Makes `code` the current language; nothing happens when it is current already. An unknown
    /// language or an unreadable table logs an error and keeps the current one.
    static void SetLanguage(int code);
    /// The current language's code, or -1 before any was set.
    static int CurrentLanguage();
    /// Grows by one every time the current language changes.
    static std::uint64_t Version();
    /// Calls `changed` after every change of the current language until Unwatch(id); an id is
    /// never 0, and one unwatched never stands for a later watcher. Watchers outlive Reset.
    static std::uint64_t Watch(std::function<void()> changed);
    static void Unwatch(std::uint64_t id);

    /// The word's text in the current language. A word without a text shows its name, so the gap
    /// is visible on screen (and logged once).
    static const std::string& Text(int wordId);
    /// The same for a given language, loading its table if needed (the content checks use it).
    static const std::string& Text(int code, int wordId);

    /// Forgets languages, names and tables (tests).
    static void Reset();
};

}  // namespace qd
