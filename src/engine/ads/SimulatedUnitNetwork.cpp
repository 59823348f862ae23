/*
 * Makes ad objects that load by chance after a delay, then play on the overlay or, for banners,
 * build a labelled box under the banner layer. An ad object holds its network by Ref and does its
 * delayed work through the network's Post, which checks first that the ad object still exists. One
 * template serves both full-screen formats, with the rewarded-only steps chosen at compile time.
 * Handlers run from posted work, so they never fire inside the Load or Show that led to them.
 */
#include "engine/ads/SimulatedUnitNetwork.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

// Each ad object keeps its state in a shared block; posted work holds it weakly, so an ad object
// destroyed meanwhile (replaced by a new request) gets no late events.
struct AdState {
    bool loaded = false;
    bool loading = false;
};

// The handler is copied first: it may destroy the ad object that holds it (a new request
// replacing the old advert).
template <class Handler, class... Args>
void Fire(const Handler& handler, Args&&... args) {
    if (!handler) return;
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
}

// Both full-screen formats go one way: one load at a time, filled or not after the network's load
// time, then shown on the overlay. They differ only in what the interface lets them say: a loaded
// video is not asked for again and reports its end and a refused showing; an interstitial may be
// loaded again and a refused one is silent.
template <class Base, AdFormat kFormat>
class FullScreen final : public Base {
public:
    static constexpr bool kRewarded = kFormat == AdFormat::REWARDED;

    FullScreen(SimulatedUnitNetwork& owner, std::string unit) : network(owner), unitId(std::move(unit)) {}

    void Load() override {
        SimulatedUnitNetwork* net = network.Get();
        // These early returns raise no event. An interstitial that is already loaded may load
        // again, and if that request is not filled the earlier advert is lost, because `loaded`
        // takes the new result.
        if (!net || state->loading || (kRewarded && state->loaded)) return;
        state->loading = true;
        // The raw `this` and `net` hold because Post skips the work once `state` has expired, and
        // After's link to the network drops it once the network is gone.
        net->Post(
            state,
            [this, net] {
                state->loading = false;
                state->loaded = net->supply.Fills();
                // Stays last: the handler may destroy this ad object, so no member may be touched
                // after it. With the flags already set, the handler may also call Show or Load at
                // once.
                state->loaded ? Fire(this->onLoaded) : Fire(this->onFailedToLoad, "no fill for " + unitId);
            },
            net->supply.loadSeconds);
    }
    bool IsLoaded() const override { return state->loaded; }
    void Show() override {
        SimulatedUnitNetwork* net = network.Get();
        if (!net) return;
        AdOverlay* overlay = net->supply.overlay.Get();
        if (!state->loaded || !overlay) return Refuse(*net, !overlay ? "no overlay" : "not loaded");
        std::weak_ptr<AdState> alive = state;
        Ref<SimulatedUnitNetwork> self(net);
        AdShowing showing = net->supply.Showing(net->NetworkName(), kFormat);
        // Has to be `if constexpr`: the interstitial interface has no onEarnedReward, so a plain
        // `if` would not compile for it.
        if constexpr (kRewarded) {
            showing.onEnd = [this, alive, self] {
                if (self) self->Post(alive, [this] { Fire(this->onEarnedReward); });
            };
        }
        // The overlay may keep this handler longer than the ad object lives. `this` is therefore
        // used only inside the posted work, after the `alive` check, and `alive` is weak so that
        // the overlay does not prolong the state.
        showing.onClosed = [this, alive, self](bool) {
            if (self) self->Post(alive, [this] { Fire(this->onClosed); });
        };
        if (!overlay->Show(std::move(showing))) return Refuse(*net, "another advert is showing");
        // Spent only after the overlay accepts it; a refused advert stays loaded, and a shown one
        // needs a new Load.
        state->loaded = false;
        net->Post(state, [this] { Fire(this->onOpening); });
    }

private:
    void Refuse([[maybe_unused]] SimulatedUnitNetwork& net, [[maybe_unused]] std::string why) {
        if constexpr (kRewarded) net.Post(state, [this, why = std::move(why)] { Fire(this->onFailedToShow, why); });
    }

    Ref<SimulatedUnitNetwork> network;
    std::string unitId;
    std::shared_ptr<AdState> state = std::make_shared<AdState>();
};

using Interstitial = FullScreen<UnitInterstitialAd, AdFormat::INTERSTITIAL>;
using Rewarded = FullScreen<UnitRewardedAd, AdFormat::REWARDED>;

class Banner final : public UnitBannerView {
public:
    Banner(SimulatedUnitNetwork& owner, std::string unit, BannerSize bannerSize, AdPosition at)
        : network(owner), unitId(std::move(unit)), size(bannerSize), position(at) {}
    ~Banner() override {
        // The view is empty until a first load is filled, and then there is nothing to destroy.
        if (GameObject* o = view.Get()) o->GetWorld().Destroy(o);
    }

    // Has no loading guard: each call posts its own request and gets its own event. A later
    // request that fails leaves a banner already on screen as it is.
    void Load() override {
        SimulatedUnitNetwork* net = network.Get();
        if (!net) return;
        net->Post(
            state,
            [this, net] {
                // Looked up when the load ends, not when it is asked for, so a layer assigned in
                // the meantime counts.
                GameObject* layer = net->supply.bannerLayer.Get();
                if (!layer) {
                    Fire(onFailedToLoad, "no banner layer for " + unitId);
                    return;
                }
                if (!net->supply.Fills()) {
                    Fire(onFailedToLoad, "no fill for " + unitId);
                    return;
                }
                // Built on the first fill and reused later; the SetActive below brings back a
                // banner that was hidden.
                if (!view) view = Build(*net, *layer);
                view->SetActive(true);
                Fire(onLoaded);
            },
            net->supply.loadSeconds);
    }
    void Hide() override {
        // Keeps the object and cancels nothing: a load still pending shows the banner again if it
        // is filled.
        if (GameObject* o = view.Get()) o->SetActive(false);
    }

private:
    GameObject* Build(SimulatedUnitNetwork& net, GameObject& layer) {
        World& world = net.GetWorld();
        const bool box = size == BannerSize::MEDIUM_RECTANGLE;
        GameObject* object = world.CreateObject(box ? "Banner Box" : "Banner", &layer);
        auto* rect = object->AddComponent<LayoutRect>();
        Vec2 anchor{0.5f, 0.5f};
        switch (position) {
            case AdPosition::TOP:
                anchor = {0.5f, 1.0f};
                break;
            case AdPosition::BOTTOM:
                anchor = {0.5f, 0.0f};
                break;
            case AdPosition::TOP_LEFT:
                anchor = {0.0f, 1.0f};
                break;
            case AdPosition::TOP_RIGHT:
                anchor = {1.0f, 1.0f};
                break;
            case AdPosition::BOTTOM_LEFT:
                anchor = {0.0f, 0.0f};
                break;
            case AdPosition::BOTTOM_RIGHT:
                anchor = {1.0f, 0.0f};
                break;
            case AdPosition::CENTER:
                break;
        }
        // One point serves as both anchors and pivot, so the banner's own corner or edge lies on
        // the layer's. BOTTOM_RIGHT gives {1, 0}: the lower right corner of the banner meets that
        // of the layer, with no offset needed.
        rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = box ? Vec2{900.0f, 750.0f} : Vec2{960.0f, 150.0f};
        auto* image = object->AddComponent<Image>();
        image->color = Color::FromRGBA8(230, 230, 230, 255);
        GameObject* labelObject = world.CreateObject("Label", object);
        labelObject->AddComponent<LayoutRect>()->Stretch();
        auto* label = labelObject->AddComponent<TextLabel>();
        // The label gives the nominal size, a third of the canvas size set above: 320×50 for 960
        // by 150, and 300×250 for 900 by 750.
        label->text = "Ad · " + net.NetworkName() + (box ? " · 300×250" : " · 320×50");
        label->fontSize = 40.0f;
        label->color = Color::FromRGBA8(60, 60, 60, 255);
        return object;
    }

    Ref<SimulatedUnitNetwork> network;
    std::string unitId;
    BannerSize size;
    AdPosition position;
    Ref<GameObject> view;
    // Its flags are not used for banners; it only tells posted work whether this banner still
    // exists.
    std::shared_ptr<AdState> state = std::make_shared<AdState>();
};

}  // namespace

void SimulatedUnitNetwork::Reflect(TypeBuilder<SimulatedUnitNetwork>& type) {
    type.Base<UnitAdNetwork>();
    ReflectSimulatedSupply(type);
}

void SimulatedUnitNetwork::Post(std::weak_ptr<void> alive, std::function<void()> work, float seconds) {
    After(seconds, [alive = std::move(alive), work = std::move(work)] {
        // Checked when the work is due, not when it is posted, so an ad object destroyed during
        // the wait gets no event.
        if (!alive.expired()) work();
    });
}

void SimulatedUnitNetwork::SetRequestConfiguration(const AdRequestConfiguration& next) {
    // A late call is logged as an error, but the new configuration is still stored.
    if (initialized) LogError("SetRequestConfiguration", "set after Initialize; it applies to later requests only");
    configuration = next;
}

void SimulatedUnitNetwork::Initialize(std::function<void()> onComplete) {
    // Set at once, before `onComplete` runs. A repeat call is not refused and has its own callback
    // run too.
    initialized = true;
    After(0.0f, [done = std::move(onComplete)] {
        if (done) done();
    });
}

// Creating an ad object starts no load and does not check `initialized`; the caller attaches
// handlers and then calls Load.
std::unique_ptr<UnitInterstitialAd> SimulatedUnitNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<Interstitial>(*this, unitId);
}

std::unique_ptr<UnitRewardedAd> SimulatedUnitNetwork::CreateRewarded(const std::string& unitId) {
    return std::make_unique<Rewarded>(*this, unitId);
}

std::unique_ptr<UnitBannerView> SimulatedUnitNetwork::CreateBanner(const std::string& unitId, BannerSize size,
                                                                   AdPosition position) {
    return std::make_unique<Banner>(*this, unitId, size, position);
}

}  // namespace qd
