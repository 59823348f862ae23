// The save notice: says so while progress cannot be saved, retries the unsaved writes until they
// reach the disk (then goes), and says where a damaged save was moved, in the current language.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

#include "content/SupportedLanguages.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/TextLabel.h"
#include "screens/SaveNotice.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Localization takes languages as plain integers, so the enum values are converted once here.
constexpr int kEnglish = static_cast<int>(SupportedLanguages::English);
constexpr int kTurkish = static_cast<int>(SupportedLanguages::Turkish);

// Fixture that runs the notice against a real SQLite file in a temporary folder of its own. A test
// prepares the file, installs the store, then calls Place and steps time, comparing the label with
// the localized words. Failures are produced on disk, by a lock, a folder in the file's place or
// damaged content, so the store's own error handling is part of what is tested.
class SaveNoticeTest : public WorldTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "qd-notice-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so the folder's name can
        // be read from pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.sqlite3";
        // Set for each test, because one of them switches to Turkish and the setting outlives the
        // fixture.
        Localization::SetLanguage(kEnglish);
    }
    void TearDown() override {
        // The store is removed before its folder is deleted, so it is no longer in use when the
        // file goes. The error code overload keeps a failed deletion from throwing during
        // teardown.
        Prefs::Install(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Places the notice; the store must be installed first, as the game does.
    void Place() {
        GameObject* root = world.CreateObject("Save Notice");
        GameObject* panel = world.CreateObject("Panel", root);
        label = world.CreateObject("Text", panel)->AddComponent<TextLabel>();
        notice = root->AddComponent<SaveNotice>();
        // No scene file links these objects, so they are connected by hand, before the first step
        // lets the notice update.
        notice->panel = panel;
        notice->label = label;
        Step(0.05);
    }
    // Needs both an active panel and some text; an empty panel does not count as a notice.
    bool Showing() const { return notice->panel->ActiveSelf() && !label->text.empty(); }
    // Looks the word up in the language current at the time of the call.
    static std::string Word(WordIDs id) { return Localization::Text(static_cast<int>(id)); }

    fs::path folder, file;
    SaveNotice* notice = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(SaveNoticeTest, SilentWhileEverythingIsSaved) {
    Prefs::Install(PreferenceStore::Open(file));
    Place();
    Prefs::SetInt("CURRENT_STAGE_INDEX", 2);
    // Far longer than the 1.1 s in which the next test expects a failed write to be announced.
    Step(3.0);
    EXPECT_FALSE(notice->panel->ActiveSelf());
    EXPECT_TRUE(notice->Shown().empty());
}

TEST_F(SaveNoticeTest, ShowsWhileWritesFailAndGoesOnceTheRetryCommitsThem) {
    Prefs::Install(PreferenceStore::Open(file));
    Place();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once, from a second connection. The file stays readable, but
    // the store cannot commit until this transaction ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        Prefs::SetInt("CURRENT_STAGE_INDEX", 3);
        Step(1.1);
    }
    EXPECT_TRUE(Showing());
    EXPECT_EQ(label->text, Word(WordIDs::notsaved));
    EXPECT_EQ(Prefs::GetInt("CURRENT_STAGE_INDEX"), 3) << "play goes on with the unsaved value";

    // Releases the lock without changing the file, so the pending value can come from the store
    // alone.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Step(1.1);  // the notice's own retry, with no further write from the game
    EXPECT_FALSE(notice->panel->ActiveSelf());
    EXPECT_EQ(Prefs::Store().PendingWrites(), 0u);
    // The store is removed and the file opened afresh, so the 3 below is read from disk and not
    // from values still held in memory.
    Prefs::Install(nullptr);
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CURRENT_STAGE_INDEX"), 3);
}

TEST_F(SaveNoticeTest, ARefusedSaveLocationIsShownInTurkishToo) {
    // SQLite cannot open a directory as a database, so opening fails however often it is tried.
    fs::create_directory(file);  // a folder where the save should be
    {
        LogCapture log;
        Prefs::Install(PreferenceStore::Open(file));
    }
    Localization::SetLanguage(kTurkish);
    Place();
    EXPECT_TRUE(Showing());
    EXPECT_EQ(label->text, Localization::Text(kTurkish, static_cast<int>(WordIDs::notsaved)));
    // Equality with the Turkish entry would also hold if that entry were a copy of the English
    // one; this rules it out.
    EXPECT_NE(label->text, Localization::Text(kEnglish, static_cast<int>(WordIDs::notsaved)));
    EXPECT_NE(label->text, "notsaved") << "the word is in the Turkish table";
}

TEST_F(SaveNoticeTest, ADamagedSaveIsNamedWithWhereItsCopyIsKeptForAWhile) {
    // The length 16 is given explicitly because the header ends in a zero byte, at which a plain
    // string conversion would stop. The file thus begins like a database, but 600 filler bytes
    // follow where its structure should be.
    std::ofstream(file, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(600, '#');
    {
        LogCapture log;
        Prefs::Install(PreferenceStore::Open(file));
    }
    // Read from the store itself, since the location of the copy is decided while opening. The
    // notice must show this same path.
    const fs::path aside = Prefs::Store().Health().movedAside;
    ASSERT_FALSE(aside.empty());
    Place();
    EXPECT_TRUE(Showing());
    EXPECT_NE(label->text.find(Word(WordIDs::savedamaged)), std::string::npos) << label->text;
    EXPECT_NE(label->text.find(aside.string()), std::string::npos) << label->text;
    // Unlike the unsaved-progress notice, which stays until a retry succeeds, this one ends by
    // time; one extra second puts the check past the limit.
    Step(SaveNotice::kDamagedSeconds + 1.0);
    EXPECT_FALSE(notice->panel->ActiveSelf());
}

}  // namespace
}  // namespace qd
