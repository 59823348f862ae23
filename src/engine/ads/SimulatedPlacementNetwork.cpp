/*
 * Takes each placement from load to show, keeping a loading and a loaded flag per placement id in
 * `placements`. Initialize must succeed first; Load then marks a filled placement loaded, and Show
 * spends that advert on the overlay. Listeners are called through After, so an answer never
 * arrives inside the call that asked for it, and answers still pending are dropped once this
 * component is gone.
 */
#include "engine/ads/SimulatedPlacementNetwork.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/scene/TypeRegistry.h"

namespace qd {

void SimulatedPlacementNetwork::Reflect(TypeBuilder<SimulatedPlacementNetwork>& type) {
    type.Base<PlacementAdNetwork>();
    ReflectSimulatedSupply(type);
    type.Field("rewardedPlacements", &SimulatedPlacementNetwork::rewardedPlacements)
        .Field("undeterminedRate", &SimulatedPlacementNetwork::undeterminedRate,
               [](const Json& j, float& out, FieldContext&, std::string& e) {
                   return ReadBoundedFloat(j, out, 0.0f, 1.0f, e);
               });
}

std::string SimulatedPlacementNetwork::NetworkName() const {
    return testMode ? supply.networkName + " (test)" : supply.networkName;
}

bool SimulatedPlacementNetwork::IsRewarded(const std::string& placementId) const {
    return std::find(rewardedPlacements.begin(), rewardedPlacements.end(), placementId) != rewardedPlacements.end();
}

bool SimulatedPlacementNetwork::IsLoaded(const std::string& placementId) const {
    auto it = placements.find(placementId);
    return it != placements.end() && it->second.loaded;
}

void SimulatedPlacementNetwork::Initialize(const std::string& id, bool test, PlacementInitListener listener) {
    // A repeat call while starting or once started is ignored, and its listener hears nothing. An
    // empty game id leaves both flags false, so Initialize may be tried again.
    if (initializing || initialized) return;
    gameId = id;
    testMode = test;
    initializing = true;
    After(0.0f, [this, listener = std::move(listener)] {
        initializing = false;
        if (gameId.empty()) {
            if (listener.onFailed) listener.onFailed("no game id");
            return;
        }
        initialized = true;
        if (listener.onComplete) listener.onComplete();
    });
}

void SimulatedPlacementNetwork::Load(const std::string& placementId, PlacementLoadListener listener) {
    if (!initialized) {
        After(0.0f, [placementId, listener = std::move(listener)] {
            if (listener.onFailedToLoad) listener.onFailedToLoad(placementId, "not initialised");
        });
        return;
    }
    Placement& placement = placements[placementId];
    // A second Load during the wait is dropped together with its listener; only the first caller
    // hears the result.
    if (placement.loading) return;
    if (placement.loaded) {
        After(0.0f, [placementId, listener = std::move(listener)] {
            if (listener.onLoaded) listener.onLoaded(placementId);
        });
        return;
    }
    placement.loading = true;
    After(supply.loadSeconds, [this, placementId, listener = std::move(listener)] {
        Placement& p = placements[placementId];
        // Both flags are settled before the listener runs, so its handler may call Show or Load at
        // once.
        p.loading = false;
        p.loaded = supply.Fills();
        if (p.loaded) {
            if (listener.onLoaded) listener.onLoaded(placementId);
        } else if (listener.onFailedToLoad) {
            listener.onFailedToLoad(placementId, "no fill");
        }
    });
}

void SimulatedPlacementNetwork::Show(const std::string& placementId, PlacementShowListener listener) {
    auto fail = [this, placementId](PlacementShowListener l, std::string why) {
        After(0.0f, [placementId, l = std::move(l), why = std::move(why)] {
            if (l.onShowFailure) l.onShowFailure(placementId, why);
        });
    };
    AdOverlay* overlay = supply.overlay.Get();
    if (!IsLoaded(placementId)) return fail(std::move(listener), "not loaded");
    if (!overlay) return fail(std::move(listener), "no overlay");

    const bool rewarded = IsRewarded(placementId);
    // Shared because the start event, the close event and the refusal below each still need the
    // listener.
    auto shared = std::make_shared<PlacementShowListener>(std::move(listener));
    AdShowing showing = supply.Showing(NetworkName(), rewarded ? AdFormat::REWARDED : AdFormat::INTERSTITIAL);
    showing.onClosed = [this, self = Ref<SimulatedPlacementNetwork>(this), placementId, shared](bool completed) {
        // The overlay keeps this handler and may call it after the network is gone, while the draw
        // and After both need the network.
        if (!self) return;
        ShowCompletionState state = ShowCompletionState::SKIPPED;
        // With undeterminedRate 0.25, a draw of 0.1 gives UNKNOWN and 0.6 gives COMPLETED. Draws
        // lie in [0, 1), so a rate of 0 never gives UNKNOWN and a rate of 1 always does.
        if (completed)
            state = supply.Draw() < undeterminedRate ? ShowCompletionState::UNKNOWN : ShowCompletionState::COMPLETED;
        After(0.0f, [placementId, shared, state] {
            if (shared->onShowComplete) shared->onShowComplete(placementId, state);
        });
    };
    if (!overlay->Show(std::move(showing))) return fail(*shared, "another advert is showing");
    // Cleared only once the overlay has accepted the advert, so a refused show leaves it loaded
    // for another try.
    placements[placementId].loaded = false;
    After(0.0f, [placementId, shared] {
        if (shared->onShowStart) shared->onShowStart(placementId);
    });
}

}  // namespace qd
