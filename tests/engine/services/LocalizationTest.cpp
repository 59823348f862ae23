// The localization service and the shipped word tables.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/services/Localization.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Drives the static localization service with three word names and two language tables, then
// checks texts, the version counter, watcher calls and logged errors. Words are looked up by their
// position in the name list, so 0 is "play" and 2 is "missing".
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        Localization::SetWordNames({"play", "exit", "missing"});
        Localization::AddLanguage(10, "Words/English");
        Localization::AddLanguage(37, "Words/Turkish");
    }

    ProcessState processState;
};

TEST_F(LocalizationTest, SwitchesLanguageAndCountsChangesOnly) {
    LogCapture log;
    Localization::SetLanguage(10);
    // Read after the first switch, so the test relies on differences and not on an absolute count.
    auto version = Localization::Version();
    EXPECT_EQ(Localization::Text(0), "Play");
    Localization::SetLanguage(10);
    EXPECT_EQ(Localization::Version(), version) << "telling the current language again changes nothing";
    Localization::SetLanguage(37);
    EXPECT_EQ(Localization::Version(), version + 1);
    EXPECT_EQ(Localization::CurrentLanguage(), 37);
    EXPECT_EQ(Localization::Text(1), "Çıkış");
}

TEST_F(LocalizationTest, WatchersHearEveryChangeUntilTheyUnwatchAndOldIdsStayDead) {
    Localization::SetLanguage(10);
    int first = 0, second = 0, third = 0;
    // Declared before the watcher that captures it by reference, because the id is known only once
    // Watch returns.
    std::uint64_t secondId = 0;
    const std::uint64_t firstId = Localization::Watch([&] { ++first; });
    // One that unwatches itself in its own call, and a later one that must still be called.
    secondId = Localization::Watch([&] {
        ++second;
        Localization::Unwatch(secondId);
    });
    const std::uint64_t thirdId = Localization::Watch([&] { ++third; });
    EXPECT_NE(firstId, 0u);
    Localization::SetLanguage(37);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);

    // The freed slot goes to a new watcher; the old id no longer reaches anything.
    int fourth = 0;
    const std::uint64_t fourthId = Localization::Watch([&] { ++fourth; });
    // Even if storage is reused, the id must differ; otherwise the stale Unwatch below would
    // remove the fourth watcher.
    EXPECT_NE(fourthId, secondId);
    Localization::Unwatch(secondId);
    Localization::Unwatch(firstId);
    Localization::Unwatch(firstId);  // twice is harmless
    Localization::SetLanguage(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 2);
    EXPECT_EQ(fourth, 1) << "a stale id took the new watcher with it";
    // The watchers refer to local counters, so they must be gone before this function returns.
    Localization::Unwatch(thirdId);
    Localization::Unwatch(fourthId);
}

TEST_F(LocalizationTest, GapsShowTheWordNameAndAreLogged) {
    LogCapture log;
    Localization::SetLanguage(10);
    EXPECT_EQ(Localization::Text(2), "missing");
    EXPECT_TRUE(log.HasError("missing"));
    // An index past the three names has no name to fall back on, so the text is empty.
    EXPECT_EQ(Localization::Text(99), "");

    Localization::SetLanguage(55);
    EXPECT_TRUE(log.HasError("language 55"));
    EXPECT_EQ(Localization::CurrentLanguage(), 10) << "an unknown language keeps the current one";
}

}  // namespace
}  // namespace qd
