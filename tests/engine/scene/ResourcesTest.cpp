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

// Puts small files under a temporary root and loads them back through Resources, checking what is
// cached, what is refused and how a refusal is reported. The fixture points Resources at its root
// before each of its tests, and paths given to LoadText are relative to it. The UTF-8 and log
// capture tests stand apart and need no root.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once out of each other's files.
        root = fs::path(testing::TempDir()) / ("qd-resources-" + std::to_string(::getpid()));
        fs::create_directories(root / "Data");
        Resources::SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before the next load.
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
    // The disk already says "changed", so equality here means the file was not read again.
    EXPECT_EQ(Resources::LoadText("Data/table"), first) << "a second load is served from the cache";
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("Data/table")->text, "changed");
}

TEST_F(ResourcesTest, MissingOrNonTextResourcesAreLoggedErrors) {
    Write("Data/picture.png", "\x89PNG");
    Write("Data/broken.txt", "caf\xc3");  // cut in the middle of a letter
    for (const char* path : {"Data/none", "Data/picture", "Data/broken"}) {
        // A fresh capture for each path, so one path's error cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_TRUE(log.HasError(path)) << path;
    }
}

TEST(Utf8, AcceptsTextAndRejectsMalformedBytes) {
    EXPECT_TRUE(IsValidUtf8("Çıkmak mı istiyorsun? ğüşöİ €𝄞"));
    // In order: a continuation byte with no lead, an overlong form, a surrogate half, a code point
    // above U+10FFFF and a sequence cut short.
    for (std::string_view bad : {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {
        EXPECT_FALSE(IsValidUtf8(bad));
    }
    // Offsets count bytes from 0: the two-byte letter takes 3 and 4, " then " takes 5 to 10, so
    // the bad byte is at 11.
    EXPECT_EQ(FirstInvalidUtf8("ok \xc3\xbc then \xff"), 11u) << "the offset of the bad byte, after good letters";
    EXPECT_EQ(FirstInvalidUtf8("all good \xc3\xbc"), std::string_view::npos);
}

TEST(Utf8, ABadByteInAFileIsNamedByLineAndByte) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "qd-not-utf8.csv";
    // On the third line q is byte 1, the good letter bytes 2 and 3, the space byte 4, and the lead
    // byte followed by "(" is byte 5. Lines and bytes count from 1 here.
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
        // While the inner capture lives it alone receives lines, so the outer one has no error
        // yet.
        EXPECT_FALSE(outer.HasError());
    }
    Log::Error("after");
    EXPECT_TRUE(outer.HasInfo("plain"));
    EXPECT_TRUE(outer.HasError("after"));
    // "plain" and "after"; the line logged inside the block is not passed on when the inner
    // capture ends.
    EXPECT_EQ(outer.Lines().size(), 2u);
}

}  // namespace
}  // namespace qd
