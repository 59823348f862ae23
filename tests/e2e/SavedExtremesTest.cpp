// A save edited by hand or damaged with numbers at the ends of 32 bits: the game reads them
// through its guard, so the menu, the heart pill and the levels popup show sane values and
// nothing overflows (the sanitizer build runs this too).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "engine/services/PreferenceStore.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

TEST(SavedExtremesTest, OutOfRangeSavedNumbersAreKeptInTheirRanges) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t stage, hearts;
        const char* level;   // the menu's stage number; null: one past the table's last stage
        const char* amount;  // the heart pill
    };
    for (const Case c : {Case{kMax, kMax, nullptr, "999"}, Case{kMin, kMin, "1", "0"}, Case{-1, -5, "1", "0"}}) {
        SCOPED_TRACE(std::to_string(c.stage));
        const fs::path file = TempPath("qd_extremes") += ".sqlite3";
        {
            auto store = PreferenceStore::Open(file);
            store->SetInt("CURRENT_STAGE_INDEX", c.stage);
            store->SetInt("CURRENT_HEART_AMOUNT", c.hearts);
        }
        Options options = TestOptions(7);
        options.prefs = file.string();
        std::string error;
        auto session = GameSession::Start(options, QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        Driver driver(*session, Driver::Echo::QUIET);
        AskChecked(driver, {{"cmd", "step"}, {"frames", 240}});
        ASSERT_TRUE(CSVReader::instance);
        const std::string level = c.level ? c.level : std::to_string(CSVReader::instance->TotalStage() + 1);
        EXPECT_EQ(AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas/Level"}})["text"], level);
        EXPECT_EQ(AskChecked(driver, {{"cmd", "get"}, {"path", "/Main Canvas/Heart Counter/Amount"}})["text"],
                  c.amount);
        EXPECT_EQ(AskChecked(driver, {{"cmd", "click"}, {"path", "/Main Canvas/Buttons/Levels"}})["ok"], true);
        AskChecked(driver, {{"cmd", "step"}, {"frames", 120}});
        EXPECT_GE(Informations::StageIndex(), 0);
        // Counting on from a guarded value stays in range too.
        Informations::SetHeartAmount(Informations::HeartAmount() + 1);
        EXPECT_LE(Informations::HeartAmount(), Informations::kMaxHearts);
        Informations::SetStageIndex(Informations::StageIndex() + 1);
        EXPECT_LE(Prefs::GetInt("CURRENT_STAGE_INDEX"), Informations::kMaxStageIndex);
        session.reset();
        Prefs::Install(nullptr);
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(file.string() + suffix, ec);
    }
}

// A saved name far beyond what the name entry takes (20 MB, edited in or damaged) is read through
// the texts' guard before anything lays it out: cut to the entry's 24 characters, never inside
// one, and the game starts as with any name.
TEST(SavedExtremesTest, AnOverlongSavedNameIsCutToItsCapBeforeItIsShown) {
    const fs::path file = TempPath("qd_long_name") += ".sqlite3";
    std::string twentyMegabytes;
    for (int i = 0; i < 10 * 1024 * 1024; ++i) twentyMegabytes += "\xc5\x9f";  // "ş", two bytes each
    PreferenceStore::Open(file)->SetString("MyName", twentyMegabytes);
    Options options = TestOptions(7);
    options.prefs = file.string();
    std::string error;
    auto session = GameSession::Start(options, QD_BINARY, error);
    ASSERT_NE(session, nullptr) << error;
    std::string cut;
    for (std::size_t i = 0; i < Informations::kMaxNameLength; ++i) cut += "\xc5\x9f";
    EXPECT_EQ(Informations::PlayerName(), cut);
    Driver driver(*session, Driver::Echo::QUIET);
    AskChecked(driver, {{"cmd", "step"}, {"frames", 240}});
    const json avatars = AskChecked(driver, {{"cmd", "find"}, {"component", "keepavatar"}});
    ASSERT_FALSE(avatars["paths"].empty());
    EXPECT_EQ(AskChecked(driver, {{"cmd", "get"}, {"path", avatars["paths"][0].get<std::string>() + "/Name"}})["text"],
              cut);
    session.reset();
    Prefs::Install(nullptr);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
}

}  // namespace
}  // namespace qd
