#pragma once
// Resources by path without extension ("Data/table" -> <assets>/Data/table.csv),
// loaded from the assets folder and cached by path for the rest of the run.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qd {

/// A loaded text resource. Shared: a cached resource outlives every holder's use of it.
struct TextResource {
    std::string path;  ///< the resource path it was asked for, or the file path for a loose file
    std::string text;  ///< the whole file, UTF-8
};

class Resources {
public:
    /// The assets folder: --assets, else "assets" next to the executable, else the installed one
    /// (share/games/<name>/assets beside the games/ folder holding it), else the source tree's.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    /// Finds the assets folder of the program at `executablePath` (a bare name or null: the running
    /// program) and makes it the root; says which in a debug line.
    static void UseDefaultRoot(const char* executablePath);

    /// The text resource at `path` (no extension; tried as .csv, .txt, .json), or null with an
    /// error in the log when there is none or the file is not UTF-8 text.
    static std::shared_ptr<const TextResource> LoadText(std::string_view path);
    /// Loads any file as a text resource, without the cache (content tools read files by name).
    static std::shared_ptr<const TextResource> LoadTextFile(const std::filesystem::path& file, std::string& error);

    /// Forgets every cached resource (tests that write files under a temporary root).
    static void ClearCache();
};

/// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
/// Offset of the first byte that is not part of valid UTF-8; npos when all of it is.
std::size_t FirstInvalidUtf8(std::string_view bytes);

}  // namespace qd
