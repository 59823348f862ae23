// The language switch, the saved-progress accessors and the shipped word tables, on a store in memory.

#include <gtest/gtest.h>

#include "content/ChangeLanguage.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/SupportedLanguages.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

class ContentTest : public WorldTest {
protected:
    // The flag is set after the component is added but before any tick, the way an authored scene
    // value would stand. The first tick then replaces it with the stored choice.
    ChangeLanguage& MakeSwitch(bool authoredEnglish = true) {
        GameObject* o = world.CreateObject("Language");
        auto* cl = o->AddComponent<ChangeLanguage>();
        cl->isEnglish = authoredEnglish;
        return *cl;
    }
};

TEST_F(ContentTest, FreshInstallDefaults) {
    EXPECT_EQ(Informations::StageIndex(), 0);
    EXPECT_EQ(Informations::HeartAmount(), 3);
    EXPECT_TRUE(Informations::IsPlayBGM());
    EXPECT_FALSE(Prefs::HasKey(Constants::CurrentHeartAmountKey)) << "reading writes nothing";
}

TEST_F(ContentTest, AccessorsReadAndWriteTheStoreEveryTime) {
    // The default stands in for a missing key only. A player with no hearts left must not get
    // three back by a reload.
    Informations::SetHeartAmount(0);
    EXPECT_EQ(Informations::HeartAmount(), 0) << "a stored 0 is not the default 3";
    // Written by the literal key, past the accessor, so this also pins the key's name: renaming it
    // would lose the progress players have saved.
    Prefs::SetInt("CURRENT_STAGE_INDEX", 7);
    EXPECT_EQ(Informations::StageIndex(), 7) << "nothing is cached";
    Informations::SetStageIndex(8);
    EXPECT_EQ(Prefs::GetInt("CURRENT_STAGE_INDEX"), 8);

    // Only a stored 1 plays the music; the other values tried, 2 and -1 among them, count as off.
    const std::pair<int, bool> bgm[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, plays] : bgm) {
        Prefs::SetInt("PLAY_BGM", stored);
        EXPECT_EQ(Informations::IsPlayBGM(), plays) << stored;
    }
    Informations::SetIsPlayBGM(true);
    EXPECT_EQ(Prefs::GetInt("PLAY_BGM"), 1);
    Informations::SetIsPlayBGM(false);
    EXPECT_EQ(Prefs::GetInt("PLAY_BGM"), 0);
}

TEST_F(ContentTest, SwitchLoadsTheSavedChoiceAtStart) {
    struct Case {
        bool stored;
        int value;
        bool english;
    };
    // Nothing stored and a stored 0 both give English; 1 and also the out-of-range 7 give Turkish.
    for (Case c : {Case{false, 0, true}, Case{true, 0, true}, Case{true, 1, false}, Case{true, 7, false}}) {
        // A new store for each case, or the key written by the one before would make a fresh
        // install impossible to test.
        Prefs::InstallInMemory();
        if (c.stored) Prefs::SetInt("language", c.value);
        World w;
        auto* cl = w.CreateObject("Language")->AddComponent<ChangeLanguage>();
        // Authored as the opposite of what is expected, so the check after the tick can pass only
        // if the start step changed it.
        cl->isEnglish = !c.english;  // the authored value holds only until the start step
        EXPECT_EQ(ChangeLanguage::ins.Get(), cl);
        w.Tick(1.0 / 60);
        EXPECT_EQ(cl->isEnglish, c.english) << c.value;
        EXPECT_TRUE(Prefs::HasKey("language")) << "a fresh install stores 0";
        EXPECT_EQ(Localization::CurrentLanguage(),
                  static_cast<int>(c.english ? SupportedLanguages::English : SupportedLanguages::Turkish));
    }
    // Each case's world ends with its loop pass, and the static reference must be empty by then
    // rather than point at a dead component.
    EXPECT_FALSE(ChangeLanguage::ins) << "the switch went with its world";
}

TEST_F(ContentTest, ButtonsSaveTheChoiceAndLabelsFollowOnTheNextFrame) {
    ChangeLanguage& cl = MakeSwitch();
    world.Tick(1.0 / 60);
    EXPECT_EQ(Localization::Text(static_cast<int>(WordIDs::play)), "Play");

    cl.ChangelanguagetoTurk();
    EXPECT_EQ(Prefs::GetInt("language"), 1);
    EXPECT_EQ(Localization::Text(static_cast<int>(WordIDs::play)), "Play") << "the service hears of it next frame";
    world.Tick(1.0 / 60);
    EXPECT_EQ(Localization::Text(static_cast<int>(WordIDs::play)), "Oyna");

    // Taken once Turkish is in force. Two presses and two frames later the version is up by
    // exactly one: the change is passed on once, not per press or per frame.
    auto version = Localization::Version();
    cl.ChangelanguagetoEnglish();
    cl.ChangelanguagetoEnglish();
    EXPECT_EQ(Prefs::GetInt("language"), 0);
    world.Tick(1.0 / 60);
    world.Tick(1.0 / 60);
    EXPECT_EQ(Localization::Version(), version + 1);
}

TEST_F(ContentTest, EveryWordHasATextInBothLanguages) {
    LogCapture log;
    for (auto lang : {SupportedLanguages::English, SupportedLanguages::Turkish}) {
        // Ids run from 0 to kWordCount - 1 and also index kWordNames. A text equal to the word's
        // own name is taken as missing its translation.
        for (int id = 0; id < kWordCount; ++id) {
            const std::string& text = Localization::Text(static_cast<int>(lang), id);
            EXPECT_FALSE(text.empty());
            EXPECT_NE(text, kWordNames[static_cast<std::size_t>(id)]) << "untranslated: " << text;
        }
    }
    // The capture began before the loop, so an error logged by any lookup fails the test even if
    // its text looked right.
    EXPECT_FALSE(log.HasError()) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

}  // namespace
}  // namespace qd
