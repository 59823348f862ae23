#pragma once
// Our own ad network behind the unit-based interface: requests are filled by chance (fillRate)
// after loadSeconds, adverts play on the AdOverlay, and banners are labelled boxes made under the
// banner layer at their position, sized in canvas units (a standard banner 960 x 150, a medium
// rectangle 900 x 750). Every number comes from the scene (SimulatedAdSupply).

#include <memory>
#include <string>

#include "engine/ads/SimulatedAdSupply.h"
#include "engine/ads/UnitAdNetwork.h"

namespace qd {

class SimulatedUnitNetwork : public UnitAdNetwork {
    QD_COMPONENT(SimulatedUnitNetwork)
public:
    SimulatedAdSupply supply;

    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<UnitInterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::unique_ptr<UnitRewardedAd> CreateRewarded(const std::string& unitId) override;
    std::unique_ptr<UnitBannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                 AdPosition position) override;
    std::string NetworkName() const override { return supply.networkName; }

    const AdRequestConfiguration& RequestConfiguration() const { return configuration; }
    bool IsInitialized() const { return initialized; }
    /// Runs `work` later on the main thread (the next tween phase), unless `alive` has expired.
    void Post(std::weak_ptr<void> alive, std::function<void()> work, float seconds = 0.0f);

    static void Reflect(TypeBuilder<SimulatedUnitNetwork>& type);

private:
    AdRequestConfiguration configuration;
    bool initialized = false;
};

}  // namespace qd
