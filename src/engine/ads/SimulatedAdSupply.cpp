/*
 * Holds the settings and the chance that simulated ad networks share. ReflectSimulatedSupply lets
 * each network type read the same checked fields into its `supply` member; Fills then draws
 * against the fill rate, and Showing turns the settings into an advert for the overlay.
 */
#include "engine/ads/SimulatedAdSupply.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/ads/SimulatedPlacementNetwork.h"
#include "engine/ads/SimulatedUnitNetwork.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

// onEnd and onClosed stay empty here; a caller that wants those events sets them on the result.
AdShowing SimulatedAdSupply::Showing(std::string network, AdFormat format) const {
    AdShowing showing;
    showing.network = std::move(network);
    showing.format = format;
    showing.length = format == AdFormat::REWARDED ? videoSeconds : interstitialSeconds;
    showing.closableAfter = closableAfter;
    return showing;
}

// Seeding waits for the first draw, so a seed read from scene data before then takes effect. The
// same seed repeats the same sequence, and changing it after the first draw has no effect.
float SimulatedAdSupply::Draw() {
    if (!seeded) {
        random.seed(static_cast<std::uint32_t>(seed));
        seeded = true;
    }
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    const float v = dist(random);
    // Rounding in a float distribution can yield exactly 1. Mapping that to 0 keeps the result
    // below 1, which Fills relies on.
    return v < 1.0f ? v : 0.0f;
}

bool SimulatedAdSupply::Fills() {
    // Drawn even at the extremes, so changing the rate does not shift the rest of the sequence.
    const float v = Draw();
    // With draws from 0 up to but not including 1, a rate of 0 never fills and a rate of 1 always
    // does.
    return v < fillRate;
}

// On failure `out` keeps its old value and `error` says why. The number is checked as a double,
// before narrowing to float, and isfinite is needed because a NaN would pass both range
// comparisons.
bool ReadBoundedFloat(const Json& j, float& out, float low, float high, std::string& error) {
    if (!j.is_number()) {
        error = ExpectedError(j, "a number");
        return false;
    }
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < low || v > high) {
        error = high >= 1e9f
                    ? "must not be negative, got " + j.dump()
                    : "must lie between " + Json(low).dump() + " and " + Json(high).dump() + ", got " + j.dump();
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

template <class T>
void ReflectSimulatedSupply(TypeBuilder<T>& type) {
    // Stands for no practical upper limit: ReadBoundedFloat words its error without a range once
    // `high` reaches this value.
    constexpr float kAny = 1e9f;
    type.Field("networkName", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext& ctx, std::string& e) {
                   return FieldCodec<std::string>::Read(j, s.networkName, ctx, e);
               })
        .Field("fillRate", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, s.fillRate, 0.0f, 1.0f, e);
               })
        .Field("loadSeconds", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, s.loadSeconds, 0.0f, kAny, e);
               })
        .Field("videoSeconds", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, s.videoSeconds, 0.0f, kAny, e);
               })
        .Field("interstitialSeconds", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, s.interstitialSeconds, 0.0f, kAny, e);
               })
        .Field("closableAfter", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, s.closableAfter, 0.0f, kAny, e);
               })
        .Field("seed", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext& ctx, std::string& e) {
                   return FieldCodec<int>::Read(j, s.seed, ctx, e);
               })
        .Field("overlay", &T::supply,
               [](const Json& j, SimulatedAdSupply& s, FieldContext& ctx, std::string& e) {
                   return FieldCodec<Ref<AdOverlay>>::Read(j, s.overlay, ctx, e);
               })
        .Field("bannerLayer", &T::supply, [](const Json& j, SimulatedAdSupply& s, FieldContext& ctx, std::string& e) {
            return FieldCodec<Ref<GameObject>>::Read(j, s.bannerLayer, ctx, e);
        });
}

// The template's body is in this source file, so each network type that uses it needs its own
// instantiation here, or linking fails.
template void ReflectSimulatedSupply(TypeBuilder<SimulatedUnitNetwork>& type);
template void ReflectSimulatedSupply(TypeBuilder<SimulatedPlacementNetwork>& type);

}  // namespace qd
