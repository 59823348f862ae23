// Text resources by path without extension, and the debug log's capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// These tests write small files under a temporary asset root and load them back through Resources,
// checking the cache, the logged errors and the choice of a default root. The fixture sets the
// root before each test and deletes the folder afterwards. The tests outside the fixture cover the
// UTF-8 check that text loading depends on, and LogCapture, which the other tests use to see what
// was logged.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::path(testing::TempDir()) / ("qd-resources-" + std::to_string(::getpid()));
        fs::create_directories(root / "Data");
        Resources::SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const fs::path& rel, std::string_view text) { std::ofstream(root / rel, std::ios::binary) << text; }
    ProcessState processState;
    fs::path root;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
    Write("Data/table.csv", "header\nline");
    auto first = Resources::LoadText("Data/table");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "header\nline");
    Write("Data/table.csv", "changed");
    // This compares the returned handles, not the texts, so an equal text loaded afresh would not
    // pass.
    EXPECT_EQ(Resources::LoadText("Data/table"), first) << "a second load is served from the cache";
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("Data/table")->text, "changed");
}

TEST_F(ResourcesTest, MissingOrNonTextResourcesAreLoggedErrors) {
    // The file exists, but it is no text resource, so it must fail just as the missing one does.
    Write("Data/picture.png", "\x89PNG");
    Write("Data/broken.txt", "caf\xc3");  // cut in the middle of a letter
    for (const char* path : {"Data/none", "Data/picture", "Data/broken"}) {
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_TRUE(log.HasError(path)) << path;
    }
}

// Where the program finds its assets without --assets: beside it (the build tree), else where the
// install put them (games/quizdeck -> share/games/quizdeck/assets, the layout the build defaults
// to), else the source tree's; a link to the program counts from the program's own folder.
TEST_F(ResourcesTest, TheDefaultRootIsFoundFromTheProgramsOwnFolder) {
    const fs::path installed = root / "prefix/share/games/quizdeck/assets";
    const fs::path beside = root / "build/assets";
    // The tree named both has assets in each of the two places, to show that the folder beside the
    // program wins. The one named elsewhere holds just a link.
    for (const fs::path& folder : {installed, beside, root / "both/games/assets",
                                   root / "both/share/games/quizdeck/assets", root / "elsewhere"}) {
        fs::create_directories(folder);
    }
    for (const fs::path& program : {root / "prefix/games/quizdeck", root / "build/quizdeck",
                                    root / "both/games/quizdeck", root / "bare/games/quizdeck"}) {
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
    }
    // A relative link is resolved from the folder that holds it, so this one leads from elsewhere
    // to the installed program.
    fs::create_symlink("../prefix/games/quizdeck", root / "elsewhere/quizdeck");

    const struct {
        fs::path program;
        fs::path expected;
        std::string line;  ///< the debug line naming the folder
    } cases[] = {
        {root / "prefix/games/quizdeck", installed, "assets: " + installed.string()},
        {root / "build/quizdeck", beside, "assets: " + beside.string()},
        {root / "both/games/quizdeck", root / "both/games/assets", "assets: " + (root / "both/games/assets").string()},
        {root / "elsewhere/quizdeck", installed, "assets: " + installed.string()},
        {root / "bare/games/quizdeck", QD_TEST_ASSETS,
         std::string("assets: ") + QD_TEST_ASSETS + " (the source tree's)"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Resources::UseDefaultRoot(c.program.c_str());
        // Both sides are normalised, since the same folder can be spelled with ".." or reached
        // through a link.
        EXPECT_EQ(fs::weakly_canonical(Resources::Root()), fs::weakly_canonical(c.expected)) << c.program;
        EXPECT_TRUE(log.HasDebug(c.line)) << c.program << ": the log says which folder is used";
    }
}

TEST(Utf8, AcceptsTextAndRejectsMalformedBytes) {
    EXPECT_TRUE(IsValidUtf8("Çıkmak mı istiyorsun? ğüşöİ €𝄞"));
    // In order: a continuation byte on its own, an overlong form of "/", a surrogate, a code point
    // above U+10FFFF and a three-byte letter cut short.
    for (std::string_view bad : {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {
        EXPECT_FALSE(IsValidUtf8(bad));
    }
    // Three bytes for "ok ", two for the letter and six for " then " put the bad byte at offset
    // 11.
    EXPECT_EQ(FirstInvalidUtf8("ok \xc3\xbc then \xff"), 11u) << "the offset of the bad byte, after good letters";
    EXPECT_EQ(FirstInvalidUtf8("all good \xc3\xbc"), std::string_view::npos);
}

TEST(Utf8, ABadByteInAFileIsNamedByLineAndByte) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "qd-not-utf8.csv";
    // Bytes are counted from one and not by letter: q is 1, the two-byte letter 2 and 3, the space
    // 4, so the stray lead byte is 5.
    std::ofstream(file, std::ios::binary) << "header\nstage one\nq\xc3\xbc \xc3(\n";
    std::string error;
    EXPECT_FALSE(Resources::LoadTextFile(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("line 3, byte 5"), std::string::npos) << error;
    std::filesystem::remove(file);
}

TEST(LogCaptureTest, CapturesNestsAndRestores) {
    LogCapture outer;
    Log::Info("plain");
    {
        LogCapture inner;
        Log::Error("broken thing");
        EXPECT_TRUE(inner.HasError("broken"));
        EXPECT_FALSE(outer.HasError());
    }
    Log::Error("after");
    EXPECT_TRUE(outer.HasInfo("plain"));
    EXPECT_TRUE(outer.HasError("after"));
    // The two lines are "plain" and "after"; the error logged while the inner capture was alive
    // stayed with that one.
    EXPECT_EQ(outer.Lines().size(), 2u);
}

}  // namespace
}  // namespace qd
