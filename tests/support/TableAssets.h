#pragma once
// An assets folder for a test: links to the repository's assets, with a quiz table of the test's
// own in both languages. One folder per object and process, since ctest runs tests side by side;
// it goes away with the object (the links, not what they point at). And the small table the tests
// that play whole runs share.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace qd {

/// A small quiz table of our own, one quiz a stage, true-or-false and four choices by turns: its
/// first `stages` stages, at most four.
inline std::string SmallQuizTable(int stages = 4) {
    static const char* const quizzes[] = {
        "The sun is a star.,It is the star at the centre of our solar system.,1,1",
        "Which is a prime number?,Seven has no divisors but one and itself.,2,3,Four,Six,Seven,Nine",
        "Ice sinks in water.,Ice is less dense than water and floats.,1,2",
        "Which is a mammal?,Whales breathe air and feed their young milk.,2,1,Whale,Shark,Trout,Octopus",
    };
    std::string table = "question,description,type,answer,e01,e02,e03,e04";
    for (int i = 0; i < stages && i < 4; ++i) table += std::string("\n") + quizzes[i];
    return table;
}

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
