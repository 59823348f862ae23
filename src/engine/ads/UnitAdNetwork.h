#pragma once
// An ad network reached by ad units: a unit id names each interstitial, rewarded video and banner.
// The shape of the interface is that of a typical unit-based advertising SDK, so a real one can sit
// behind it later; SimulatedUnitNetwork is ours.
//
// Use: set the request configuration, Initialize, then create ad objects with their unit ids and
// attach handlers before Load. Events arrive later on the main thread, never from inside the call
// that caused them, so a handler may replace the very ad object that raised it.
//
// NOTE: lifetime rule: an ad object belongs to its caller; destroying it drops its pending events.
// The network component must outlive the ad objects it made (they do nothing once it is gone).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace qd {

/// Applied to every request; set before Initialize.
struct AdRequestConfiguration {
    /// The audience is to be treated as children: no personalised adverts.
    bool childDirected = false;
};

enum class BannerSize { STANDARD, MEDIUM_RECTANGLE };
enum class AdPosition { TOP, BOTTOM, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER };

/// A full-screen advert that the viewer can close after a short while.
class UnitInterstitialAd {
public:
    virtual ~UnitInterstitialAd() = default;
    /// Asks for an advert; onLoaded or onFailedToLoad follows.
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded advert (onOpening, later onClosed); a show without one does nothing.
    virtual void Show() = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
};

/// A video that earns its reward when watched to the end.
class UnitRewardedAd {
public:
    virtual ~UnitRewardedAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded video: onOpening, onEarnedReward at its end, onClosed when it goes;
    /// onFailedToShow when none is loaded or the screen is taken.
    virtual void Show() = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void(const std::string& reason)> onFailedToShow;
    std::function<void()> onEarnedReward;
};

/// An advert strip or box shown at a fixed place while loaded.
class UnitBannerView {
public:
    virtual ~UnitBannerView() = default;
    virtual void Load() = 0;
    virtual void Hide() = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailedToLoad;
};

class UnitAdNetwork : public Component {
    QD_COMPONENT(UnitAdNetwork)
public:
    virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
    /// Starts the network; `onComplete` runs once it is ready (requests before that still work).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<UnitInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<UnitRewardedAd> CreateRewarded(const std::string& unitId) = 0;
    virtual std::unique_ptr<UnitBannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                         AdPosition position) = 0;
    /// The name shown on its adverts.
    virtual std::string NetworkName() const = 0;
};

}  // namespace qd
