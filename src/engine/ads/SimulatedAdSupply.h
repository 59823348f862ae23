#pragma once
// What the two simulated ad networks share: how likely a request is to be filled, how long a load
// takes, how long adverts run and when an interstitial may be closed, a seeded random source of
// their own (so a run replays exactly), and where their adverts appear (the overlay, and the layer
// that holds banners). All of it is authored on the network's component in the scene.
//
// Authored fields, checked when the scene loads (a value out of range fails the load and names
// the field): fillRate 0..1, loadSeconds, videoSeconds, interstitialSeconds and closableAfter not
// negative.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <random>
#include <string>

#include "engine/ads/AdOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace qd {

using Json = nlohmann::json;

struct SimulatedAdSupply {
    std::string networkName = "House Network";
    /// Share of loads that get an advert.
    float fillRate = 1.0f;
    float loadSeconds = 1.0f;
    /// Length of a rewarded video.
    float videoSeconds = 15.0f;
    /// Length of an interstitial.
    float interstitialSeconds = 5.0f;
    /// Seconds before an interstitial may be closed.
    float closableAfter = 3.0f;
    int seed = 1;
    Ref<AdOverlay> overlay;
    /// Banners are made under it; without one a banner fails to load.
    Ref<GameObject> bannerLayer;

    /// Draws whether a load is filled.
    bool Fills();
    /// A number in [0, 1) from the network's own random source.
    float Draw();
    /// What the overlay shows for a full-screen advert of `format` from `network`: its length
    /// and, for an interstitial, when it may be closed. The caller adds the handlers.
    AdShowing Showing(std::string network, AdFormat format) const;

private:
    std::mt19937 random;
    bool seeded = false;
};

/// Registers the supply's fields on a network type T that holds it as `supply` (defined for the
/// two simulated networks).
template <class T>
void ReflectSimulatedSupply(TypeBuilder<T>& type);

/// Reads a float field that must lie in [low, high].
bool ReadBoundedFloat(const Json& j, float& out, float low, float high, std::string& error);

}  // namespace qd
