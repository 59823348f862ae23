/*
 * Puts two advert networks behind one component: interstitials and rewarded videos come from
 * either, banners from the first alone. OnCreate claims the single instance and creates the
 * reusable rewarded video; OnStart then starts the networks and the first loads. Each later show
 * uses what is loaded or asks for it again. A rewarded request stores its kind in Prefs, and when
 * a video earns its reward on either network, OnRewardedFinished reads the kind back, invokes the
 * payout authored for it and clears it. Network callbacks hold a Ref to the component and test it
 * first, because they may arrive after it is gone.
 */
#include "ads/admanager.h"

#include <utility>

#include "content/Constants.h"
#include "engine/ads/AdOverlay.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Prefs.h"

namespace qd {

// Set by OnCreate and reset by OnDestroy of the same component, so it is empty before the first
// and after the last.
Ref<admanager> admanager::instance;

// The strings are the names that scene data and bindings use, so they must stay as they are even
// if a C++ member is renamed. The payouts are fields too: which method pays for a kind is
// authored, not fixed in code.
void admanager::Reflect(TypeBuilder<admanager>& type) {
    type.Field("FirstPriorityInter", &admanager::FirstPriorityInter)
        .Field("SecondPriorityInter", &admanager::SecondPriorityInter)
        .Field("FirstPriorityRewarded", &admanager::FirstPriorityRewarded)
        .Field("SecondPriorityRewarded", &admanager::SecondPriorityRewarded)
        .Field("bannerAdId1", &admanager::bannerAdId1)
        .Field("bannerAdId2", &admanager::bannerAdId2)
        .Field("bannerAdId3", &admanager::bannerAdId3)
        .Field("bannerAdId4", &admanager::bannerAdId4)
        .Field("bannerAdId5", &admanager::bannerAdId5)
        .Field("InterstitialAdID", &admanager::InterstitialAdID)
        .Field("rewarded_Ad_ID", &admanager::rewarded_Ad_ID)
        .Field("SecondGameId", &admanager::SecondGameId)
        .Field("androidInterstialAdID", &admanager::androidInterstialAdID)
        .Field("androidRewardedAdID", &admanager::androidRewardedAdID)
        .Field("secondTestMode", &admanager::secondTestMode)
        .Enum("boxbannerpos", &admanager::boxbannerpos,
              {{"bottomleft", BannerBoxPos::bottomleft},
               {"bottomRight", BannerBoxPos::bottomRight},
               {"TopLeft", BannerBoxPos::TopLeft},
               {"TopRight", BannerBoxPos::TopRight},
               {"Center", BannerBoxPos::Center},
               {"Top", BannerBoxPos::Top},
               {"Bottom", BannerBoxPos::Bottom},
               {"CenterLeft", BannerBoxPos::CenterLeft},
               {"CenterRight", BannerBoxPos::CenterRight}})
        .Field("firstNetwork", &admanager::firstNetwork)
        .Field("secondNetwork", &admanager::secondNetwork)
        .Field("coinsPayout", &admanager::coinsPayout)
        .Field("wrongAnswerHeartPayout", &admanager::wrongAnswerHeartPayout)
        .Field("freeSpinPayout", &admanager::freeSpinPayout)
        .Field("heartOfferPayout", &admanager::heartOfferPayout)
        .Field("noVideoNotice", &admanager::noVideoNotice)
        .Field("noticeSeconds", &admanager::noticeSeconds)
        .Method("ShowGenericVideoAd", &admanager::ShowGenericVideoAd)
        .Method("ShowRewardedVideAdGeneric", &admanager::ShowRewardedVideAdGeneric)
        .Method("ShowBoxBanner", &admanager::ShowBoxBanner)
        .Method("ReqBannerAdBox", &admanager::ReqBannerAdBox)
        .Method("HideBannerAdBox", &admanager::HideBannerAdBox)
        .Method("reqBannerAdBottomLeft", &admanager::reqBannerAdBottomLeft)
        .Method("reqBannerAdBottomRight", &admanager::reqBannerAdBottomRight)
        .Method("reqBannerAdBottomCentre", &admanager::reqBannerAdBottomCentre)
        .Method("reqBannerAdTopCentre", &admanager::reqBannerAdTopCentre)
        .Method("reqBannerAdTopLeft", &admanager::reqBannerAdTopLeft)
        .Method("reqBannerAdTopRight", &admanager::reqBannerAdTopRight)
        .Method("hideBannerBottomLeft", &admanager::hideBannerBottomLeft)
        .Method("hideBannerBottomRight", &admanager::hideBannerBottomRight)
        .Method("hideBannerBottomCentre", &admanager::hideBannerBottomCentre)
        .Method("hideBannerTopCentre", &admanager::hideBannerTopCentre)
        .Method("hideBannerTopLeft", &admanager::hideBannerTopLeft)
        .Method("hideBannerTopRight", &admanager::hideBannerTopRight)
        .Method("RequestInterstital", &admanager::RequestInterstital)
        .Method("RequestRewardVideo", &admanager::RequestRewardVideo);
}

void admanager::OnCreate() {
    // The first component keeps the place. A later one destroys its own object and returns before
    // it creates any advert, so the earlier one's state is untouched.
    if (instance && instance.Get() != this) {
        LogError("another facade lives at \"" + instance->Owner().Path() + "\"; this one goes");
        GetWorld().Destroy(&Owner());
        return;
    }
    instance = this;
    // The second network's placement ids. LoadSecond and the show callbacks compare against these
    // two to tell which kind of advert an answer is about.
    adIdInter = androidInterstialAdID;
    adIdReward = androidRewardedAdID;
    // A missing network is logged but not fatal: the methods below test the reference before using
    // it, and the other network still serves.
    if (!firstNetwork) LogError("no first network: its adverts are never ready");
    if (!secondNetwork) LogError("no second network: its adverts are never ready");
    // The rewarded video is created once and its handlers attached once; RequestRewardVideo only
    // loads it again. Interstitials differ: each request creates a new object. Without a first
    // network rewardedAd stays empty and RequestRewardVideo does nothing.
    if (UnitAdNetwork* first = firstNetwork.Get()) {
        rewardedAd = first->CreateRewarded(rewarded_Ad_ID);
        AttachRewardedHandlers();
    }
}

void admanager::OnDestroy() {
    // A duplicate destroyed by OnCreate comes through here as well; the comparison keeps it from
    // clearing the surviving component's entry.
    if (instance.Get() == this) instance.Reset();
}

void admanager::OnStart() {
    if (UnitAdNetwork* first = firstNetwork.Get()) {
        // The configuration is handed over before Initialize, so the network already has it when
        // it starts.
        AdRequestConfiguration configuration;
        configuration.childDirected = true;
        first->SetRequestConfiguration(configuration);
        first->Initialize(nullptr);
    }
    if (PlacementAdNetwork* second = secondNetwork.Get()) {
        Ref<admanager> self(this);
        PlacementInitListener listener;
        // The second network is asked for its two placements only once it reports itself ready. If
        // it fails to initialise, both ready flags stay down and shows fall to the first network.
        listener.onComplete = [self] {
            if (!self) return;
            self->LoadSecond(self->adIdInter);
            self->LoadSecond(self->adIdReward);
        };
        listener.onFailed = [self](const std::string& reason) {
            if (self) self->LogError("the second network did not initialise: " + reason);
        };
        second->Initialize(SecondGameId, secondTestMode, std::move(listener));
    }
    // These two go to the first network at once, without waiting for either initialisation to
    // report back.
    RequestInterstital();
    RequestRewardVideo();
}

// ---- loading ----

void admanager::RequestInterstital() {
    UnitAdNetwork* first = firstNetwork.Get();
    if (!first) return;
    // The new object replaces the previous one, so the handlers below have to be attached again on
    // every request.
    interstitial = first->CreateInterstitial(InterstitialAdID);
    Ref<admanager> self(this);
    interstitial->onLoaded = [self] {
        if (self) self->LogInfo("Ad Loaded");
    };
    // A failed load is not retried here. The next show that turns to this network and finds
    // nothing loaded makes a new request.
    interstitial->onFailedToLoad = [self](const std::string&) {
        if (self) self->LogInfo("couldn`t load ad");
    };
    interstitial->onOpening = [self] {
        if (self) self->LogInfo("HandleAdOpened event received");
    };
    // Closing one interstitial starts loading the next, so that one can be ready by the time the
    // game asks again.
    interstitial->onClosed = [self] {
        if (!self) return;
        self->LogInfo("Ad Closed");
        self->RequestInterstital();
    };
    // Load comes after the handlers, so even an answer given at once finds them in place.
    interstitial->Load();
}

void admanager::AttachRewardedHandlers() {
    Ref<admanager> self(this);
    rewardedAd->onLoaded = [self] {
        if (self) self->LogInfo("Video Loaded");
    };
    rewardedAd->onFailedToLoad = [self](const std::string&) {
        if (self) self->LogInfo("Video not loaded");
    };
    rewardedAd->onOpening = [self] {
        if (self) self->LogInfo("Video Loading");
    };
    rewardedAd->onFailedToShow = [self](const std::string&) {
        if (self) self->LogInfo("Video Loading failed");
    };
    // The same object is loaded again after closing; its handlers stay attached.
    rewardedAd->onClosed = [self] {
        if (!self) return;
        self->LogInfo("Video Closed");
        self->RequestRewardVideo();
    };
    // Payment hangs on the earned reward, not on closing: a video closed early only leads to the
    // next load.
    rewardedAd->onEarnedReward = [self] {
        if (self) self->OnRewardedFinished();
    };
}

void admanager::RequestRewardVideo() {
    if (rewardedAd) rewardedAd->Load();
}

// Starts loading one placement and lets the answer move its ready flag. The show methods trust
// these flags and do not ask the network itself, so a flag must go down once its advert is used;
// OnSecondShowComplete does that.
void admanager::LoadSecond(const std::string& placementId) {
    PlacementAdNetwork* second = secondNetwork.Get();
    if (!second) return;
    Ref<admanager> self(this);
    PlacementLoadListener listener;
    listener.onLoaded = [self](const std::string& placement) {
        if (!self) return;
        // Two separate tests rather than an else: if both placements were given the same id, one
        // answer would set both flags.
        if (placement == self->adIdReward) self->SecondRewardedReady = true;
        if (placement == self->adIdInter) self->SecondInterReady = true;
    };
    // A failure lowers the flag and stops there. A later show that finds the flag down calls
    // LoadSecond again.
    listener.onFailedToLoad = [self](const std::string& placement, const std::string& reason) {
        if (!self) return;
        if (placement == self->adIdReward) self->SecondRewardedReady = false;
        if (placement == self->adIdInter) self->SecondInterReady = false;
        self->LogInfo("The " + placement + " did not load: " + reason);
    };
    second->Load(placementId, std::move(listener));
}

// ---- interstitials ----

void admanager::ShowGenericVideoAd() {
    // A press that arrived with the one that opened the showing advert.
    if (AdOverlay::AnyShowing()) {
        LogInfo("an advert is showing already; no interstitial asked for");
        return;
    }
    bool shown = false;
    // With both priority flags set the first network wins here, while for rewarded videos the
    // second wins. With neither set, nothing is shown or logged.
    if (FirstPriorityInter) {
        if (FirstInterstitialLoaded()) {
            interstitial->Show();
            shown = true;
        } else {
            // ShowSecondInterstitial asks for its own load when it is not ready, and the next line
            // asks the first network, so after a miss on both each has been asked once.
            shown = ShowSecondInterstitial();
            RequestInterstital();
        }
    } else if (SecondPriorityInter) {
        if (SecondInterReady) {
            shown = ShowSecondInterstitial();
        } else {
            // The mirror of the case above: ShowFirstInterstitial requests its own load on a miss,
            // which leaves only the second network to ask here.
            shown = ShowFirstInterstitial();
            LoadSecond(adIdInter);
        }
    } else {
        return;
    }
    // An interstitial the game asked for on its own is no loss when missing: only logged.
    if (!shown) LogInfo("no interstitial to show");
}

bool admanager::ShowFirstInterstitial() {
    if (FirstInterstitialLoaded()) {
        interstitial->Show();
        return true;
    }
    RequestInterstital();
    return false;
}

bool admanager::ShowSecondInterstitial() {
    LogInfo("ShowSecondInterstitial");
    PlacementAdNetwork* second = secondNetwork.Get();
    if (second && SecondInterReady) {
        // Marks the running show as one that pays nothing. The placement id alone would not settle
        // that if both kinds shared an id.
        secondRewarded = false;
        second->Show(adIdInter, ShowListener());
        return true;
    }
    LoadSecond(adIdInter);
    LogInfo("Interstitial ad not ready at the moment! Please try again later!");
    return false;
}

// ---- rewarded videos ----

void admanager::ShowRewardedVideAdGeneric(int i) {
    // A press that arrived with the one that opened the showing advert: it must not change the
    // kind that video pays.
    if (AdOverlay::AnyShowing()) {
        LogInfo("an advert is showing already; no video of kind " + std::to_string(i) + " asked for");
        return;
    }
    // The kind is stored before any show, because OnRewardedFinished learns what to pay only from
    // here. If no video can be shown the value stays until the next request overwrites it. An
    // unknown number is accepted and reported only at payout.
    Prefs::SetInt(PrefKeys::REWARD, i);
    bool shown = false;
    // The second network is tested first. For example, with both flags set, SecondRewardedReady
    // false and a first video loaded, the first network's video plays and the second placement
    // starts loading for next time.
    if (SecondPriorityRewarded) {
        if (SecondRewardedReady) {
            shown = ShowSecondRewarded();
        } else {
            shown = ShowFirstRewarded();
            LoadSecond(adIdReward);
        }
    } else if (FirstPriorityRewarded) {
        if (FirstRewardedLoaded()) {
            shown = ShowFirstRewarded();
        } else {
            shown = ShowSecondRewarded();
            RequestRewardVideo();
        }
    }
    // Reached with shown still false when both networks missed, or when neither priority flag is
    // set. The player asked for this video, so unlike a missing interstitial it gets a visible
    // notice.
    if (!shown) ShowNoVideoNotice();
}

bool admanager::ShowFirstRewarded() {
    LogInfo("ShowFirstRewarded");
    if (FirstRewardedLoaded()) {
        rewardedAd->Show();
        return true;
    }
    RequestRewardVideo();
    LogInfo("Rewarded Video ad not loaded");
    return false;
}

bool admanager::ShowSecondRewarded() {
    LogInfo("ShowSecondRewarded");
    PlacementAdNetwork* second = secondNetwork.Get();
    if (second && SecondRewardedReady) {
        // Set before Show, so a completion that arrives straight away is already recognised as a
        // rewarded one.
        secondRewarded = true;
        second->Show(adIdReward, ShowListener());
        return true;
    }
    LoadSecond(adIdReward);
    LogInfo("Rewarded video is not ready at the moment! Please try again later!");
    return false;
}

// One listener serves both kinds of show on the second network; its callbacks tell them apart by
// placement id and by secondRewarded.
PlacementShowListener admanager::ShowListener() {
    Ref<admanager> self(this);
    PlacementShowListener listener;
    listener.onShowFailure = [self](const std::string& placement, const std::string& reason) {
        if (!self) return;
        if (placement == self->adIdReward) self->secondRewarded = false;
        self->LogInfo("The " + placement + " failed to show: " + reason);
    };
    listener.onShowStart = [self](const std::string& placement) {
        if (self) self->LogInfo("The " + placement + " started");
    };
    listener.onShowClick = [self](const std::string& placement) {
        if (self) self->LogInfo("The " + placement + " was clicked");
    };
    listener.onShowComplete = [self](const std::string& placement, ShowCompletionState state) {
        if (self) self->OnSecondShowComplete(placement, state);
    };
    return listener;
}

// Settles a finished show in order: decide whether it pays, lower the flag of the used placement,
// then load that placement again. The flag is lowered for skipped and unknown endings too, since
// the advert is used up either way.
void admanager::OnSecondShowComplete(const std::string& placementId, ShowCompletionState state) {
    if (state == ShowCompletionState::SKIPPED) LogInfo("The " + placementId + " did not finish due to skip.");
    if (state == ShowCompletionState::UNKNOWN)
        LogInfo("The " + placementId + " did not finish due to an Unknown error.");
    // Both conditions are needed: the id names the placement, and the flag says that it was shown
    // as a rewarded video. Clearing the flag before the payout means a repeated completion for the
    // same show pays nothing.
    const bool wasRewarded = secondRewarded && placementId == adIdReward;
    if (wasRewarded) secondRewarded = false;
    // Only a video watched to its end pays; a skipped or undetermined one leaves the kind pending.
    if (wasRewarded && state == ShowCompletionState::COMPLETED) OnRewardedFinished();
    if (placementId == adIdReward) SecondRewardedReady = false;
    if (placementId == adIdInter) SecondInterReady = false;
    LoadSecond(placementId);
}

// Finds the authored binding for a stored kind. The pointer is to a member, so the caller does not
// own it; a number outside the four kinds gives nullptr.
Binding* admanager::Payout(int kind) {
    switch (static_cast<RewardKind>(kind)) {
        case RewardKind::COINS:
            return &coinsPayout;
        case RewardKind::WRONG_ANSWER_HEART:
            return &wrongAnswerHeartPayout;
        case RewardKind::FREE_SPIN:
            return &freeSpinPayout;
        case RewardKind::HEART_OFFER:
            return &heartOfferPayout;
    }
    return nullptr;
}

// Pays for one watched video, whichever network showed it: the first network's reward callback and
// OnSecondShowComplete both end here.
void admanager::OnRewardedFinished() {
    World& world = GetWorld();
    // The overlay gives time back itself when it closes; starting it under a showing advert would
    // let the game run behind it.
    if (world.Time().timeScale == 0.0f && !AdOverlay::AnyShowing()) world.SetTimeScale(1.0f);
    const int kind = Prefs::GetInt(PrefKeys::REWARD);
    // The batch spans the payout and the clearing of the kind, so what the payout writes to Prefs
    // and the cleared kind are committed together. Clearing after Commit would allow a saved
    // payout whose kind is still pending.
    PreferenceBatch batch;
    // A binding with an empty method name counts as not authored and takes the same error branch
    // as an unknown kind.
    if (Binding* payout = Payout(kind); payout && !payout->method.empty()) {
        if (!payout->Invoke()) {
            LogError("OnRewardedFinished", "the payout of kind " + std::to_string(kind) + " did not run");
        }
    } else {
        LogError("OnRewardedFinished", "no payout is authored for kind " + std::to_string(kind));
    }
    // Runs whether or not a payout did, so a kind that failed or has no payout is not left pending
    // for the next video.
    Prefs::SetInt(PrefKeys::REWARD, static_cast<int>(kNoRewardPending));
    if (!batch.Commit()) {
        LogError("OnRewardedFinished",
                 "the payout is not saved yet; it is kept and saved whole with its clearing later");
    }
}

void admanager::ShowNoVideoNotice() {
    LogInfo("no video to show");
    Element* notice = noVideoNotice.Get();
    if (!notice) return;
    // Each showing takes its own number. If a second notice comes while the first waits,
    // noticeShows goes from 1 to 2; the first wait ends holding 1 and returns, and the second,
    // holding 2, hides the notice.
    const int show = ++noticeShows;
    notice->Hide(0.0f);
    notice->Show(0.2f, Ease::LINEAR);
    // A newer notice restarts the wait; only the last one hides it.
    After(noticeSeconds, [this, show] {
        if (show != noticeShows) return;
        if (Element* n = noVideoNotice.Get()) n->Hide(0.3f);
    });
}

// ---- banners ----

void admanager::RequestBanner(std::unique_ptr<UnitBannerView>& slot, const std::string& unitId, BannerSize size,
                              AdPosition position) {
    // The slot is emptied before the network is looked up, so a slot holds at most one banner, and
    // none when there is no first network.
    HideBanner(slot);
    UnitAdNetwork* first = firstNetwork.Get();
    if (!first) return;
    slot = first->CreateBanner(unitId, size, position);
    Ref<admanager> self(this);
    slot->onLoaded = [self] {
        if (self) self->LogInfo("Ad Loaded");
    };
    slot->onFailedToLoad = [self](const std::string&) {
        if (self) self->LogInfo("couldn`t load ad");
    };
    slot->Load();
}

// An empty slot is left alone, so the hide methods can be called at any time, even twice. The view
// is hidden before it is released.
void admanager::HideBanner(std::unique_ptr<UnitBannerView>& slot) {
    if (!slot) return;
    slot->Hide();
    slot.reset();
}

// Every position has its own slot, so banners in different places can be up together. The ids are
// not one to a position: bannerAdId2 serves bottom right, bottom centre and top centre, and
// changing it changes all three.
void admanager::reqBannerAdBottomLeft() {
    RequestBanner(bannerAdBottomLeft, bannerAdId1, BannerSize::STANDARD, AdPosition::BOTTOM_LEFT);
}
void admanager::reqBannerAdBottomRight() {
    RequestBanner(bannerAdBottomRight, bannerAdId2, BannerSize::STANDARD, AdPosition::BOTTOM_RIGHT);
}
void admanager::reqBannerAdBottomCentre() {
    RequestBanner(bannerAdBottomCentre, bannerAdId2, BannerSize::STANDARD, AdPosition::BOTTOM);
}
void admanager::reqBannerAdTopCentre() {
    RequestBanner(bannerAdTopCentre, bannerAdId2, BannerSize::STANDARD, AdPosition::TOP);
}
void admanager::reqBannerAdTopLeft() {
    RequestBanner(bannerAdTopLeft, bannerAdId3, BannerSize::STANDARD, AdPosition::TOP_LEFT);
}
void admanager::reqBannerAdTopRight() {
    RequestBanner(bannerAdTopRight, bannerAdId4, BannerSize::STANDARD, AdPosition::TOP_RIGHT);
}
void admanager::hideBannerBottomLeft() { HideBanner(bannerAdBottomLeft); }
void admanager::hideBannerBottomRight() { HideBanner(bannerAdBottomRight); }
void admanager::hideBannerBottomCentre() { HideBanner(bannerAdBottomCentre); }
void admanager::hideBannerTopCentre() { HideBanner(bannerAdTopCentre); }
void admanager::hideBannerTopLeft() { HideBanner(bannerAdTopLeft); }
void admanager::hideBannerTopRight() { HideBanner(bannerAdTopRight); }

void admanager::ReqBannerAdBox() {
    // Starts at BOTTOM so that a value outside the enum still gives a defined position. The nine
    // authored values fold into seven: CenterLeft goes to the bottom left corner and CenterRight
    // to the bottom right.
    AdPosition position = AdPosition::BOTTOM;
    switch (boxbannerpos) {
        case BannerBoxPos::bottomleft:
        case BannerBoxPos::CenterLeft:
            position = AdPosition::BOTTOM_LEFT;
            break;
        case BannerBoxPos::bottomRight:
        case BannerBoxPos::CenterRight:
            position = AdPosition::BOTTOM_RIGHT;
            break;
        case BannerBoxPos::TopLeft:
            position = AdPosition::TOP_LEFT;
            break;
        case BannerBoxPos::TopRight:
            position = AdPosition::TOP_RIGHT;
            break;
        case BannerBoxPos::Center:
            position = AdPosition::CENTER;
            break;
        case BannerBoxPos::Top:
            position = AdPosition::TOP;
            break;
        case BannerBoxPos::Bottom:
            position = AdPosition::BOTTOM;
            break;
    }
    RequestBanner(BannerAdBox, bannerAdId5, BannerSize::MEDIUM_RECTANGLE, position);
}

void admanager::HideBannerAdBox() { HideBanner(BannerAdBox); }

// The chosen position stays in boxbannerpos, so a later ReqBannerAdBox reuses it. Index 2 gives
// the top; 0 and 4 both end at the bottom left, through CenterLeft and bottomleft. Center is not
// in the table.
void admanager::ShowBoxBanner(int i) {
    static constexpr BannerBoxPos kByIndex[] = {
        BannerBoxPos::CenterLeft, BannerBoxPos::CenterRight, BannerBoxPos::Top,     BannerBoxPos::Bottom,
        BannerBoxPos::bottomleft, BannerBoxPos::bottomRight, BannerBoxPos::TopLeft, BannerBoxPos::TopRight};
    // An index outside 0 to 7, such as -1 or 8, keeps the current position, and the banner is
    // still requested.
    if (i >= 0 && i < 8) boxbannerpos = kByIndex[i];
    ReqBannerAdBox();
}

}  // namespace qd
