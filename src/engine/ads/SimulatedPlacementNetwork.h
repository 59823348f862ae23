#pragma once
// Our own ad network behind the placement interface: initialising takes a frame, a placement load
// is filled by chance (fillRate) after loadSeconds, and a show plays on the AdOverlay: the
// placements listed in `rewardedPlacements` as rewarded videos, the others as interstitials. A
// finished show reports COMPLETED, a video left early SKIPPED; `undeterminedRate` of the completed
// shows report UNKNOWN instead, as a network that lost track of the viewer would.
// Every number comes from the scene (SimulatedAdSupply, plus undeterminedRate 0..1).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/PlacementAdNetwork.h"
#include "engine/ads/SimulatedAdSupply.h"

namespace qd {

class SimulatedPlacementNetwork : public PlacementAdNetwork {
    QD_COMPONENT(SimulatedPlacementNetwork)
public:
    SimulatedAdSupply supply;
    std::vector<std::string> rewardedPlacements;
    float undeterminedRate = 0.0f;

    void Initialize(const std::string& gameId, bool testMode, PlacementInitListener listener) override;
    void Load(const std::string& placementId, PlacementLoadListener listener) override;
    void Show(const std::string& placementId, PlacementShowListener listener) override;
    bool IsInitialized() const override { return initialized; }
    std::string NetworkName() const override;

    bool IsLoaded(const std::string& placementId) const;
    bool TestMode() const { return testMode; }

    static void Reflect(TypeBuilder<SimulatedPlacementNetwork>& type);

private:
    struct Placement {
        bool loaded = false;
        bool loading = false;
    };
    bool IsRewarded(const std::string& placementId) const;

    bool initializing = false;
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::map<std::string, Placement> placements;
};

}  // namespace qd
