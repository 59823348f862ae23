#include "engine/scene/Resources.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

#ifndef QD_SOURCE_ASSETS
#define QD_SOURCE_ASSETS "assets"
#endif
// Where an installed program's assets lie, relative to the program's folder (the build sets it
// from its install layout: games/ and share/games/<name>/assets under the same prefix).
#ifndef QD_INSTALLED_ASSETS
#define QD_INSTALLED_ASSETS "assets"
#endif

namespace qd {
namespace {

namespace fs = std::filesystem;

struct State {
    fs::path root = QD_SOURCE_ASSETS;
    std::unordered_map<std::string, std::shared_ptr<const TextResource>> texts;
};

// Built at the first call, so it is ready even when another file's static initialiser asks for it.
State& S() {
    static State state;
    return state;
}

// The order is the precedence: with both table.csv and table.json present, "table" loads the .csv.
constexpr std::array<std::string_view, 3> kTextExtensions = {".csv", ".txt", ".json"};

bool ReadWholeFile(const fs::path& file, std::string& out) {
    // Binary mode keeps line endings as they are, so offsets in error messages match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The input stream is tested, not the buffer: inserting an empty file sets the buffer's fail
    // bit, yet an empty file is a valid, empty text.
    if (in.bad()) return false;
    out = std::move(buffer).str();
    return true;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    S().root = std::move(root);
    S().texts.clear();
}

const fs::path& Resources::Root() { return S().root; }

void Resources::UseDefaultRoot(const char* executablePath) {
    std::error_code ec;
    fs::path exe = executablePath ? fs::path(executablePath) : fs::path();
    // A program started through PATH (or by a desktop menu) gets its bare name as argv[0]: only
    // the kernel knows where it lies then.
    if (!exe.has_parent_path()) exe = fs::read_symlink("/proc/self/exe", ec);
    // Through links to the real file, so a link elsewhere still finds the program's own folder.
    const fs::path folder = exe.empty() ? fs::path() : fs::weakly_canonical(exe, ec).parent_path();
    if (!ec && !folder.empty()) {
        for (const fs::path& candidate : {folder / "assets", (folder / QD_INSTALLED_ASSETS).lexically_normal()}) {
            if (fs::is_directory(candidate, ec)) {
                SetRoot(candidate);
                Log::Debug("assets: " + candidate.string());
                return;
            }
        }
    }
    SetRoot(QD_SOURCE_ASSETS);
    Log::Debug(std::string("assets: ") + QD_SOURCE_ASSETS + " (the source tree's)");
}

std::shared_ptr<const TextResource> Resources::LoadText(std::string_view path) {
    std::string key(path);
    if (auto it = S().texts.find(key); it != S().texts.end()) return it->second;

    std::error_code ec;
    for (auto ext : kTextExtensions) {
        fs::path file = S().root / (key + std::string(ext));
        if (!fs::is_regular_file(file, ec)) continue;
        std::string error;
        auto resource = LoadTextFile(file, error);
        // The first file found decides: if it fails to load, later extensions are not tried.
        // Failures are not cached, so the next call reads the file again.
        if (!resource) {
            Log::Error("resource \"" + key + "\": " + error);
            return nullptr;
        }
        auto shared = std::make_shared<TextResource>(TextResource{key, resource->text});
        S().texts.emplace(key, shared);
        return shared;
    }
    Log::Error("resource \"" + key + "\": no text resource under " + S().root.string());
    return nullptr;
}

std::shared_ptr<const TextResource> Resources::LoadTextFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "cannot read " + file.string() + ": not a file";
        return nullptr;
    }
    std::string text;
    if (!ReadWholeFile(file, text)) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    if (const std::size_t bad = FirstInvalidUtf8(text); bad != std::string::npos) {
        // Where, as an editor shows it: the line, and the byte within it, both from 1.
        const std::string_view before(text.data(), bad);
        const std::size_t lineStart = before.find_last_of('\n');
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t byte = bad - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        error = file.string() + " is not UTF-8 text: line " + std::to_string(line) + ", byte " + std::to_string(byte) +
                " (byte " + std::to_string(bad + 1) + " of the file)";
        return nullptr;
    }
    return std::make_shared<TextResource>(TextResource{file.string(), std::move(text)});
}

void Resources::ClearCache() { S().texts.clear(); }

bool IsValidUtf8(std::string_view bytes) { return utf8::IsValid(bytes); }

std::size_t FirstInvalidUtf8(std::string_view bytes) { return utf8::FirstInvalid(bytes); }

}  // namespace qd
