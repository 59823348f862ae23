// The two simulated ad networks showing on the ad overlay, in simulated time (one frame 1/60 s):
// a rewarded video earns at its end and closes on Close; leaving it early asks first and pays
// nothing; an interstitial can be closed only after its delay; game time stands still while an
// advert shows; the placement network reports completed, skipped and undetermined shows; loads
// fill by the authored rate; banners appear where asked; bad authored values fail the load.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/SimulatedPlacementNetwork.h"
#include "engine/ads/SimulatedUnitNetwork.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/LayoutRect.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Builds the scene text by splicing each argument in after the last authored field of its network,
// so a non-empty argument must start with a comma, as in `, "fillRate": 1.5`, while an empty one
// leaves the JSON valid as it is. A case that repeats an authored key counts on the later value
// being the one loaded. The child names under Overlay must match the paths written in its
// AdOverlay fields.
std::string Scene(const std::string& unitFields, const std::string& placementFields) {
    return R"({"objects": [
        {"name": "Networks", "components": [
            {"type": "SimulatedUnitNetwork", "networkName": "Alpha", "fillRate": 1, "loadSeconds": 1,
             "videoSeconds": 10, "interstitialSeconds": 5, "closableAfter": 3, "seed": 1,
             "overlay": "/Overlay", "bannerLayer": "/Banners")" +
           unitFields + R"(},
            {"type": "SimulatedPlacementNetwork", "networkName": "Beta", "fillRate": 1, "loadSeconds": 1,
             "videoSeconds": 10, "interstitialSeconds": 5, "closableAfter": 3, "seed": 2,
             "overlay": "/Overlay", "rewardedPlacements": ["video"])" +
           placementFields + R"(}]},
        {"name": "Banners"},
        {"name": "Overlay", "components": [{"type": "AdOverlay", "networkText": "Network",
            "secondsText": "Seconds", "closeButton": "Close", "confirmPanel": "Confirm"}],
         "children": [
            {"name": "Network", "components": [{"type": "Text"}]},
            {"name": "Seconds", "components": [{"type": "Text"}]},
            {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Confirm"}]}]})";
}

// Loads both networks and their shared overlay into a fresh world for each test, then drives them
// by stepping time. The helpers step past the authored durations by a tenth of a second or so,
// which means changing a number in Scene also means changing the waits in the tests.
class AdOverlayTest : public WorldTest {
protected:
    void SetUp() override { Load("", ""); }
    // Looks its objects up by path, so a second call in the same world needs the earlier roots
    // destroyed first. A failed assertion returns before the lookups and leaves the three pointers
    // as they were.
    void Load(const std::string& unitFields, const std::string& placementFields) {
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, Scene(unitFields, placementFields), "ads.json", error)) << error;
        GameObject* networks = world.Find("/Networks");
        unit = networks->GetComponent<SimulatedUnitNetwork>();
        placement = networks->GetComponent<SimulatedPlacementNetwork>();
        overlay = world.Find("/Overlay")->GetComponent<AdOverlay>();
    }
    void Seconds(double s) { Step(s); }
    bool CloseShown() { return world.Find("/Overlay/Close")->ActiveInHierarchy(); }
    bool ConfirmShown() { return world.Find("/Overlay/Confirm")->ActiveInHierarchy(); }
    /// A loaded rewarded video of the unit network whose events land in `events`.
    std::unique_ptr<UnitRewardedAd> LoadedRewarded() {
        auto ad = unit->CreateRewarded("unit");
        // The callbacks capture the fixture and not the ad, so they stay valid when the ad object
        // is moved out to the caller. Ads made here share one list, which keeps the order of
        // events across them.
        ad->onOpening = [this] { events.push_back("opening"); };
        ad->onEarnedReward = [this] { events.push_back("earned"); };
        ad->onClosed = [this] { events.push_back("closed"); };
        ad->onFailedToShow = [this](const std::string&) { events.push_back("failed to show"); };
        ad->Load();
        // loadSeconds is 1 and fillRate is 1, so 1.1 s is enough for the load to finish and it
        // cannot come back empty.
        Seconds(1.1);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    /// Initialises the placement network and loads `id`.
    void LoadPlacement(const std::string& id) {
        // Runs again before each load, so a test that loads several placements also initialises
        // the network several times.
        placement->Initialize("game", false, {});
        Seconds(0.1);
        placement->Load(id, {});
        Seconds(1.1);
        ASSERT_TRUE(placement->IsLoaded(id));
    }
    // Finished shows go to `states` and refused ones to `events`, so a refusal cannot pass for a
    // completion state. The listener points back at the fixture and must not outlive it.
    PlacementShowListener Recorder() {
        PlacementShowListener l;
        l.onShowComplete = [this](const std::string&, ShowCompletionState s) { states.push_back(s); };
        l.onShowFailure = [this](const std::string&, const std::string&) { events.push_back("failed to show"); };
        return l;
    }

    // Borrowed from the world: these dangle as soon as their objects are destroyed, until Load
    // sets them again.
    SimulatedUnitNetwork* unit = nullptr;
    SimulatedPlacementNetwork* placement = nullptr;
    AdOverlay* overlay = nullptr;
    std::vector<std::string> events;
    std::vector<ShowCompletionState> states;
};

TEST_F(AdOverlayTest, ARewardedVideoEarnsAtItsEndWithTimeStoppedAndClosesOnClose) {
    auto ad = LoadedRewarded();
    // A scale other than 1 lets the last check tell restoring the earlier scale from resetting it
    // to 1.
    world.SetTimeScale(0.5f);
    ad->Show();
    Seconds(0.1);
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_EQ(world.Time().timeScale, 0.0f);
    EXPECT_EQ(world.Find("/Overlay/Network")->GetComponent<TextLabel>()->text, "Alpha");
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
    EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is used up";

    // Brings the show to 9.9 s of 10. The 0.1 s left reads as "1", so the countdown rounds up, and
    // it has run at full speed although the game's time scale is 0.
    Seconds(9.8);
    EXPECT_EQ(world.Find("/Overlay/Seconds")->GetComponent<TextLabel>()->text, "1");
    Seconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "earned"})) << "earned at the end, before the close";
    EXPECT_TRUE(CloseShown());
    overlay->Close();
    Seconds(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "earned", "closed"}));
    EXPECT_FALSE(overlay->Owner().ActiveSelf());
    EXPECT_EQ(world.Time().timeScale, 0.5f) << "time comes back as it was";
}

TEST_F(AdOverlayTest, LeavingAVideoEarlyAsksFirstWaitsMeanwhileAndPaysNothing) {
    int heardBehind = 0;
    GameObject* behind = world.CreateObject("Behind");
    // The comma expression counts the key and then claims it by returning true. Dispatch would
    // therefore report success from this handler too, and only the zero count proves that the
    // overlay took the key first.
    KeyHandlers::Add(*behind, [&](std::string_view) { return ++heardBehind, true; });
    auto ad = LoadedRewarded();
    ad->Show();
    Seconds(4);
    overlay->Close();
    EXPECT_TRUE(ConfirmShown());
    EXPECT_TRUE(overlay->IsShowing());
    const float at = overlay->Elapsed();
    // Far longer than the 6 s the video had left at 4 s, so a clock that kept running would have
    // reached the end and paid the reward.
    Seconds(20);
    EXPECT_FLOAT_EQ(overlay->Elapsed(), at) << "the video waits for the answer";
    overlay->Resume();
    EXPECT_FALSE(ConfirmShown());
    Seconds(1);
    EXPECT_GT(overlay->Elapsed(), at);

    // Back asks the same question, and the screens' key handlers do not hear it.
    ad.reset();  // the caller may drop its ad object: the advert stays up, its events are dropped
    // Asking and resuming once more leaves the question closed, so when it shows after the key
    // press, the press is what opened it.
    overlay->Close();
    overlay->Resume();
    EXPECT_TRUE(KeyHandlers::Dispatch("back"));
    EXPECT_TRUE(ConfirmShown());
    EXPECT_EQ(heardBehind, 0);
    overlay->Skip();
    Seconds(0.1);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_EQ(events, std::vector<std::string>{"opening"}) << "no reward, and the dropped ad reports nothing";
    EXPECT_EQ(world.Time().timeScale, 1.0f);
}

TEST_F(AdOverlayTest, AnInterstitialClosesOnlyAfterItsDelay) {
    auto ad = unit->CreateInterstitial("unit");
    int closed = 0;
    ad->onClosed = [&] { ++closed; };
    ad->Load();
    Seconds(1.1);
    ad->Show();
    // Stops just short of closableAfter, which is 3. The next wait brings the total to 3.1 s, past
    // the delay but still before the interstitial's full 5 s, so closing depends on the delay and
    // not on the whole length.
    Seconds(2.9);
    EXPECT_FALSE(CloseShown());
    overlay->Close();
    EXPECT_TRUE(overlay->IsShowing()) << "too early";
    Seconds(0.2);
    EXPECT_TRUE(CloseShown());
    overlay->Close();
    Seconds(0.1);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_EQ(closed, 1);
}

TEST_F(AdOverlayTest, OnlyOneAdvertAtATime) {
    // Both are loaded before either is shown, so the second show can be refused only because the
    // overlay is busy, not for want of an advert.
    auto first = LoadedRewarded();
    auto second = LoadedRewarded();
    first->Show();
    Seconds(0.1);
    second->Show();
    Seconds(0.1);
    EXPECT_EQ(events.back(), "failed to show");
    EXPECT_TRUE(second->IsLoaded()) << "a refused show keeps its advert";
}

TEST_F(AdOverlayTest, ThePlacementNetworkReportsCompletedAndSkippedShows) {
    LoadPlacement("video");
    placement->Show("video", Recorder());
    // Past the full 10 s, so Close ends the show without a question and it counts as completed.
    Seconds(10.1);
    overlay->Close();
    Seconds(0.1);
    LoadPlacement("video");
    placement->Show("video", Recorder());
    // Leaves at 2 s of 10, which makes this the skipped one of the three shows.
    Seconds(2);
    overlay->Close();
    overlay->Skip();
    Seconds(0.1);
    // "break" is not listed in rewardedPlacements, so it runs for interstitialSeconds: 5.1 s is
    // past its 5 s end, where a rewarded video would still have about half its time to go.
    LoadPlacement("break");
    placement->Show("break", Recorder());
    Seconds(5.1);
    overlay->Close();
    Seconds(0.1);
    EXPECT_EQ(states, (std::vector<ShowCompletionState>{ShowCompletionState::COMPLETED, ShowCompletionState::SKIPPED,
                                                        ShowCompletionState::COMPLETED}));
    placement->Show("break", Recorder());
    Seconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"failed to show"}) << "a used placement must load again";
}

TEST_F(AdOverlayTest, AnUndeterminedRateOfOneReportsEveryFinishedShowAsUnknown) {
    // The second scene reuses these root names, so the old ones have to go before Load looks
    // objects up by path. Until then the fixture's three pointers must not be used.
    world.Destroy(world.Find("/Networks"));
    world.Destroy(world.Find("/Banners"));
    world.Destroy(world.Find("/Overlay"));
    Seconds(0.1);
    Load("", R"(, "undeterminedRate": 1)");
    LoadPlacement("video");
    placement->Show("video", Recorder());
    // The video plays to its end, so with the rate at its default this show would count as
    // completed.
    Seconds(10.1);
    overlay->Close();
    Seconds(0.1);
    EXPECT_EQ(states, std::vector<ShowCompletionState>{ShowCompletionState::UNKNOWN});
}

TEST_F(AdOverlayTest, LoadsFillByTheAuthoredRateReproducibly) {
    auto fills = [this](float rate) {
        // Starting from a default supply with the same seed keeps draws of an earlier run from
        // carrying over; the two half-rate patterns can be equal only because of this.
        unit->supply = SimulatedAdSupply{};
        unit->supply.fillRate = rate;
        unit->supply.seed = 5;
        // With no load time, the single frame stepped after each Load is enough to settle it.
        unit->supply.loadSeconds = 0.0f;
        std::string pattern;
        for (int i = 0; i < 40; ++i) {
            auto ad = unit->CreateInterstitial("unit");
            ad->Load();
            Seconds(1.0 / 60.0);
            // One character per load in order, so comparing patterns checks which loads filled and
            // not merely how many.
            pattern += ad->IsLoaded() ? '1' : '0';
        }
        return pattern;
    };
    EXPECT_EQ(fills(0.0f), std::string(40, '0'));
    EXPECT_EQ(fills(1.0f), std::string(40, '1'));
    const std::string half = fills(0.5f);
    EXPECT_EQ(half, fills(0.5f)) << "the same seed fills the same loads";
    // Both outcomes must occur, since a pattern of all ones or all zeros would also repeat itself
    // and pass the equality above.
    EXPECT_NE(half.find('0'), std::string::npos);
    EXPECT_NE(half.find('1'), std::string::npos);
}

TEST_F(AdOverlayTest, BannersAppearAtTheirPlaceWithTheirSizeUntilHidden) {
    auto strip = unit->CreateBanner("b", BannerSize::STANDARD, AdPosition::BOTTOM);
    auto box = unit->CreateBanner("m", BannerSize::MEDIUM_RECTANGLE, AdPosition::TOP_RIGHT);
    int loaded = 0;
    // Both banners bump one counter, so 2 means that each has loaded.
    strip->onLoaded = box->onLoaded = [&] { ++loaded; };
    strip->Load();
    box->Load();
    Seconds(1.1);
    EXPECT_EQ(loaded, 2);
    GameObject* layer = world.Find("/Banners");
    // Fatal because the children are read by index below: the strip is child 0 and the box child
    // 1, in the order they were created and loaded.
    ASSERT_EQ(layer->ChildCount(), 2u);
    LayoutRect* stripRect = layer->Child(0)->GetComponent<LayoutRect>();
    // Anchors run from 0 to 1 with y upwards, so (0.5, 0) is the middle of the bottom edge.
    EXPECT_EQ(stripRect->anchorMin, (Vec2{0.5f, 0.0f}));
    EXPECT_EQ(stripRect->sizeDelta, (Vec2{960.0f, 150.0f}));
    EXPECT_EQ(layer->Child(1)->GetComponent<LayoutRect>()->sizeDelta, (Vec2{900.0f, 750.0f}));
    strip->Hide();
    EXPECT_FALSE(layer->Child(0)->ActiveSelf());
    box.reset();
    Seconds(0.1);
    // The child that remains is the hidden strip: Hide deactivates its object and keeps it, while
    // dropping the banner removes it.
    EXPECT_EQ(layer->ChildCount(), 1u) << "a dropped banner leaves the screen";
}

TEST(AdNetworkSceneTest, ValuesOutOfRangeFailTheLoadNamingTheField) {
    ProcessState state;
    // `unit` and `placement` are fragments for Scene, each with its leading comma, and `field` is
    // the name the error must contain.
    struct Case {
        std::string unit, placement, field;
    };
    // Each case spoils one network and leaves the other as authored, so the error can come from
    // one value only. The rates are tried on both sides of 0 to 1, and the durations below zero.
    const std::vector<Case> cases = {
        {R"(, "fillRate": 1.5)", "", "fillRate"},
        {R"(, "fillRate": -0.1)", "", "fillRate"},
        {R"(, "loadSeconds": -1)", "", "loadSeconds"},
        {"", R"(, "videoSeconds": -2)", "videoSeconds"},
        {"", R"(, "closableAfter": -0.5)", "closableAfter"},
        {"", R"(, "undeterminedRate": 2)", "undeterminedRate"},
    };
    for (const Case& c : cases) {
        // A new world for each case makes the root count below speak for this load alone: a
        // refused scene must leave no objects behind, not even those listed before the bad value.
        World world;
        std::string error;
        EXPECT_FALSE(SceneLoader::LoadSceneText(world, Scene(c.unit, c.placement), "ads.json", error)) << c.field;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_EQ(world.Roots().size(), 0u);
    }
}

}  // namespace
}  // namespace qd
