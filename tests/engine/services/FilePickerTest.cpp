// File picking: the scripted picker's order of answers and its one-pick-at-a-time rule, and the
// desktop picker's fallbacks without a portal: a chooser tool found on PATH answering a file or a
// cancel, and no tool at all answering "unavailable" at once instead of hanging.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/services/DesktopFilePicker.h"
#include "engine/services/FilePicker.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

TEST(ScriptedPickerTest, AnswersArriveAtThePumpNeverInsidePick) {
    ScriptedPicker picker;
    std::vector<PickResult> results;
    auto record = [&](const PickResult& r) { results.push_back(r); };

    picker.Pick({"Select a PNG image", "image/png"}, record);
    picker.Pump();
    EXPECT_TRUE(results.empty());  // waits for an answer
    EXPECT_TRUE(picker.Busy());
    picker.AnswerWith("/pictures/a.png");
    EXPECT_TRUE(results.empty());
    picker.Pump();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, PickResult::Kind::PICKED);
    EXPECT_EQ(results[0].file, "/pictures/a.png");

    // Answers queued first serve the next picks in order.
    picker.AnswerCancel();
    picker.AnswerUnavailable("none");
    picker.Pick({}, record);
    EXPECT_EQ(results.size(), 1u);
    picker.Pump();
    picker.Pick({}, record);
    picker.Pump();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].kind, PickResult::Kind::CANCELLED);
    EXPECT_EQ(results[2].kind, PickResult::Kind::UNAVAILABLE);
    EXPECT_EQ(results[2].reason, "none");
}

TEST(ScriptedPickerTest, ASecondPickWhileOneIsOpenIsCancelledAndTheFirstGoesOn) {
    ScriptedPicker picker;
    std::vector<std::string> calls;
    picker.Pick({}, [&](const PickResult& r) { calls.push_back("first " + r.file.string()); });
    picker.Pick({}, [&](const PickResult& r) {
        calls.push_back(r.kind == PickResult::Kind::CANCELLED ? "second cancelled" : "?");
    });
    picker.Pump();
    ASSERT_EQ(calls, (std::vector<std::string>{"second cancelled"}));
    picker.AnswerWith("x.png");
    picker.Pump();
    EXPECT_EQ(calls.back(), "first x.png");
}

/// A desktop with no portal and only what the test puts on PATH.
class DesktopPickerTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"PATH", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(v);
            saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::random_device rd;
        bin = fs::temp_directory_path() / ("qd_picker_" + std::to_string(rd()));
        fs::create_directories(bin);
        setenv("PATH", bin.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(bin, ec);
    }
    void Tool(const std::string& name, const std::string& body) {
        fs::path file = bin / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    /// Picks and pumps until the answer arrives (or five seconds pass).
    std::optional<PickResult> PickAndWait(std::string portalLibrary = "libportal.so.1") {
        DesktopFilePicker picker(std::move(portalLibrary));
        std::optional<PickResult> result;
        picker.Pick({"Select a PNG image", "image/png"}, [&](const PickResult& r) { result = r; });
        EXPECT_FALSE(result);  // never inside Pick
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!result && std::chrono::steady_clock::now() < deadline) {
            picker.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return result;
    }

    fs::path bin;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DesktopPickerTest, WithoutAnyChooserThePickIsUnavailableAtOnce) {
    auto result = PickAndWait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, PickResult::Kind::UNAVAILABLE);
    EXPECT_FALSE(result->reason.empty());
}

TEST_F(DesktopPickerTest, AChooserToolAnswersWithTheFileItPrintsOrACancel) {
    // The title reaches the tool as one argument, untouched by any shell.
    Tool("zenity", "[ \"$2\" = '--title=Select a PNG image' ] || exit 3\necho '/home/someone/My Pictures/ç.png'");
    auto picked = PickAndWait();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->kind, PickResult::Kind::PICKED);
    EXPECT_EQ(picked->file, "/home/someone/My Pictures/ç.png");

    Tool("zenity", "exit 1");
    auto cancelled = PickAndWait();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind, PickResult::Kind::CANCELLED);

    fs::remove(bin / "zenity");
    Tool("kdialog", "echo /tmp/k.png");
    auto fromKdialog = PickAndWait();
    ASSERT_TRUE(fromKdialog);
    EXPECT_EQ(fromKdialog->file, "/tmp/k.png");
}

TEST_F(DesktopPickerTest, WithoutThePortalLibraryOrItsBusTheToolsServe) {
    Tool("zenity", "echo /tmp/z.png");
    // A bus that is said to be there, so the portal's library is asked for.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (bin / "no-bus").string()).c_str(), 1);
    auto withoutLibrary = PickAndWait("libqd-no-such-portal.so.1");
    ASSERT_TRUE(withoutLibrary);
    EXPECT_EQ(withoutLibrary->file, "/tmp/z.png");

    // The real library, whose bus does not answer: its functions are reached and its failure heard.
    auto withoutBus = PickAndWait();
    ASSERT_TRUE(withoutBus);
    EXPECT_EQ(withoutBus->file, "/tmp/z.png");
}

}  // namespace
}  // namespace qd
