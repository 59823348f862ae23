#pragma once
// An ad network reached by placements: after initialising with a game id, each placement id is
// loaded and shown with a listener. The shape of the interface is that of a typical
// placement-based advertising SDK, so a real one can sit behind it later; SimulatedPlacementNetwork
// is ours.
//
// Events arrive later on the main thread, never from inside the call that caused them.
//
// NOTE: lifetime rule: listeners are kept until their events have run; a listener that captures
// its owner must check that the owner is still there (hold a Ref).

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace qd {

/// How a show ended: watched to the end, left early, or unknown (the network lost track).
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

struct PlacementInitListener {
    std::function<void()> onComplete;
    std::function<void(const std::string& reason)> onFailed;
};

struct PlacementLoadListener {
    std::function<void(const std::string& placementId)> onLoaded;
    std::function<void(const std::string& placementId, const std::string& reason)> onFailedToLoad;
};

struct PlacementShowListener {
    std::function<void(const std::string& placementId, const std::string& reason)> onShowFailure;
    std::function<void(const std::string& placementId)> onShowStart;
    std::function<void(const std::string& placementId)> onShowClick;
    std::function<void(const std::string& placementId, ShowCompletionState state)> onShowComplete;
};

class PlacementAdNetwork : public Component {
    QD_COMPONENT(PlacementAdNetwork)
public:
    virtual void Initialize(const std::string& gameId, bool testMode, PlacementInitListener listener) = 0;
    virtual void Load(const std::string& placementId, PlacementLoadListener listener) = 0;
    /// Shows a loaded placement; onShowFailure when it is not loaded or the screen is taken.
    virtual void Show(const std::string& placementId, PlacementShowListener listener) = 0;
    virtual bool IsInitialized() const = 0;
    /// The name shown on its adverts.
    virtual std::string NetworkName() const = 0;
};

}  // namespace qd
