#pragma once
// An assets folder for a test: links to the repository's assets, with a quiz table of the test's
// own in both languages. One folder per object and process, since ctest runs tests side by side;
// it goes away with the object (the links, not what they point at).

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace qd {

class TableAssets {
public:
    TableAssets(const std::string& stem, const std::string& table) {
        namespace fs = std::filesystem;
        std::random_device rd;
        root = fs::temp_directory_path() / (stem + "_" + std::to_string(rd()) + "_" + std::to_string(::getpid()));
        fs::create_directories(root / "Data");
        for (const fs::directory_entry& entry : fs::directory_iterator(QD_TEST_ASSETS)) {
            if (entry.path().filename() != "Data") fs::create_symlink(entry.path(), root / entry.path().filename());
        }
        for (const char* name : {"English_quizzes.csv", "Turkish_quizzes.csv"}) {
            std::ofstream(root / "Data" / name, std::ios::binary) << table;
        }
    }
    ~TableAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TableAssets(const TableAssets&) = delete;
    TableAssets& operator=(const TableAssets&) = delete;

    std::filesystem::path root;
};

}  // namespace qd
