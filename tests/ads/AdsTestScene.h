#pragma once
// A small world for the advertising tests: the facade at "/Ads" over the two simulated networks
// ("Alpha", the unit network, and "Beta", the placement network) showing on a plain overlay, a
// notice for "no video", and one probe offer per reward kind ("/Kind 0" ... "/Kind 3", each an
// inactive wrong-answer offer whose payout adds a heart and switches its watch button off, so a
// test sees which kind was paid). Time goes in 1/60 s frames.

#include <gtest/gtest.h>

#include <string>

#include "ads/admanager.h"
#include "engine/ads/AdOverlay.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "support/WorldTest.h"

namespace qd::adstest {

struct AdsConfig {
    std::string facadeFields;  ///< extra fields of the facade, each with a leading comma
    float firstFill = 1.0f;
    float secondFill = 1.0f;
    float undetermined = 0.0f;
};

inline std::string AdsScene(const AdsConfig& c) {
    std::string kinds;
    std::string payouts;
    for (int k = 0; k < 4; ++k) {
        const std::string name = "Kind " + std::to_string(k);
        kinds += R"(, {"name": ")" + name +
                 R"(", "active": false, "components": [{"type": "incorrectanswer", "watchad": "Watch"}],
            "children": [{"name": "Watch", "components": [{"type": "Image"}, {"type": "Button"}]}]})";
        static const char* const kPayoutFields[] = {"coinsPayout", "wrongAnswerHeartPayout", "freeSpinPayout",
                                                    "heartOfferPayout"};
        payouts += std::string(", \"") + kPayoutFields[k] + R"(": {"target": "/)" + name +
                   R"(", "component": "incorrectanswer", "method": "giveincreard"})";
    }
    return R"({"objects": [
        {"name": "Ads", "components": [{"type": "admanager", "InterstitialAdID": "u-inter", "rewarded_Ad_ID": "u-video",
            "SecondGameId": "game", "androidInterstialAdID": "p-inter", "androidRewardedAdID": "p-video",
            "firstNetwork": "First", "secondNetwork": "Second", "noVideoNotice": "/Notice")" +
           payouts + c.facadeFields + R"(}],
         "children": [
            {"name": "First", "components": [{"type": "SimulatedUnitNetwork", "networkName": "Alpha", "fillRate": )" +
           std::to_string(c.firstFill) + R"(, "loadSeconds": 1, "videoSeconds": 10, "interstitialSeconds": 5,
                "closableAfter": 3, "overlay": "/Overlay"}]},
            {"name": "Second", "components": [{"type": "SimulatedPlacementNetwork", "networkName": "Beta", "fillRate": )" +
           std::to_string(c.secondFill) + R"(, "loadSeconds": 1, "videoSeconds": 10, "interstitialSeconds": 5,
                "closableAfter": 3, "overlay": "/Overlay", "rewardedPlacements": ["p-video"], "undeterminedRate": )" +
           std::to_string(c.undetermined) + R"(}]}]},
        {"name": "Notice", "components": [{"type": "OpacityGroup"}, {"type": "Element"}]})" +
           kinds + R"(,
        {"name": "Overlay", "components": [{"type": "AdOverlay", "networkText": "Network", "closeButton": "Close",
            "confirmPanel": "Confirm"}],
         "children": [{"name": "Network", "components": [{"type": "Text"}]},
            {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"}]}, {"name": "Confirm"}]}]})";
}

class AdsTest : public WorldTest {
protected:
    /// Loads the world and lets both networks initialise and load (2 s).
    void Start(const AdsConfig& config) {
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, AdsScene(config), "ads.json", error)) << error;
        ads = admanager::instance.Get();
        ASSERT_NE(ads, nullptr);
        overlay = world.Find("/Overlay")->GetComponent<AdOverlay>();
        Seconds(2.0);
    }
    void Seconds(double s) { Step(s); }
    /// The network on screen now, "" when none.
    std::string Showing() {
        return overlay->IsShowing() ? world.Find("/Overlay/Network")->GetComponent<TextLabel>()->text : "";
    }
    /// The kinds paid so far, as digits.
    std::string Paid() {
        std::string paid;
        for (int k = 0; k < 4; ++k) {
            if (!world.Find("/Kind " + std::to_string(k) + "/Watch")->GetComponent<Button>()->interactable) {
                paid += static_cast<char>('0' + k);
            }
        }
        return paid;
    }
    /// Makes `method` of `component` on `target` the payout of `kind` (instead of its probe).
    void BindPayout(int kind, GameObject& target, const std::string& component, const std::string& method) {
        Binding& b = *ads->Payout(kind);
        b.targetPath = target.Path();
        b.target = &target;
        b.component = component;
        b.method = method;
    }
    bool NoticeShown() { return world.Find("/Notice")->ActiveSelf(); }
    /// Watches the showing video to its end and closes it.
    void WatchToTheEnd() {
        Seconds(10.1);
        overlay->Close();
        Seconds(0.2);
    }

    admanager* ads = nullptr;
    AdOverlay* overlay = nullptr;
};

}  // namespace qd::adstest
