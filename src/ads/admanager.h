#pragma once
// The advertising facade, one per game: every interstitial, rewarded video and banner goes
// through it. It keeps an interstitial and a rewarded video loaded on each of the two networks,
// picks the network for each request by the authored priority flags and by what is ready, and
// records under "Reward" which offer a rewarded video is for.
//
// A reward is paid only for a video watched to its end: at the network's completion the facade
// runs the payout binding authored for the pending kind (one field per RewardKind) and sets "Reward" back to
// 0, both in one preference transaction, so a kill at any moment pays once or not at all. A
// closed, skipped, failed or undetermined video pays nothing and leaves "Reward" as it was.
//
// When neither network has a video (or an interstitial) to show, the authored notice says so for
// a moment, so a press never looks dead.
//
// Callers reach it through `admanager::instance`; a second facade destroys itself at creation.

#include <memory>
#include <string>
#include <vector>

#include "content/Constants.h"
#include "engine/ads/PlacementAdNetwork.h"
#include "engine/ads/UnitAdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Binding.h"
#include "ui/Element.h"

namespace qd {

class admanager : public Component {
    QD_COMPONENT(admanager)
public:
    enum class BannerBoxPos {
        bottomleft = 0,
        bottomRight = 1,
        TopLeft = 2,
        TopRight = 3,
        Center = 4,
        Top = 5,
        Bottom = 6,
        CenterLeft = 7,
        CenterRight = 8,
    };

    /// The live facade.
    static Ref<admanager> instance;

    bool FirstPriorityInter = true;
    bool SecondPriorityInter = false;
    bool FirstPriorityRewarded = false;
    bool SecondPriorityRewarded = true;
    std::string bannerAdId1, bannerAdId2, bannerAdId3, bannerAdId4, bannerAdId5;
    std::string InterstitialAdID;
    std::string rewarded_Ad_ID;
    std::string SecondGameId;
    std::string androidInterstialAdID;
    std::string androidRewardedAdID;
    bool secondTestMode = false;
    BannerBoxPos boxbannerpos = BannerBoxPos::Bottom;

    /// The networks (authored).
    Ref<UnitAdNetwork> firstNetwork;
    Ref<PlacementAdNetwork> secondNetwork;
    /// The payout of each reward kind; an empty binding pays nothing.
    Binding coinsPayout;
    Binding wrongAnswerHeartPayout;
    Binding freeSpinPayout;
    Binding heartOfferPayout;
    /// Shown for `noticeSeconds` when no video is ready.
    Ref<Element> noVideoNotice;
    float noticeSeconds = 2.5f;

    // Run-time state.
    std::string adIdInter;
    std::string adIdReward;
    bool secondRewarded = false;
    bool SecondRewardedReady = false;
    bool SecondInterReady = false;

    void ShowGenericVideoAd();
    void ShowRewardedVideAdGeneric(int i);
    /// The same for code: asks for a rewarded video that pays `kind`.
    void ShowRewardedVideo(RewardKind kind) { ShowRewardedVideAdGeneric(static_cast<int>(kind)); }
    /// The payout authored for `kind`, or null for a number that names no kind.
    Binding* Payout(int kind);
    void ShowBoxBanner(int i);
    void ReqBannerAdBox();
    void HideBannerAdBox();
    void reqBannerAdBottomLeft();
    void reqBannerAdBottomRight();
    void reqBannerAdBottomCentre();
    void reqBannerAdTopCentre();
    void reqBannerAdTopLeft();
    void reqBannerAdTopRight();
    void hideBannerBottomLeft();
    void hideBannerBottomRight();
    void hideBannerBottomCentre();
    void hideBannerTopCentre();
    void hideBannerTopLeft();
    void hideBannerTopRight();

    void RequestInterstital();
    void RequestRewardVideo();
    /// The completion of a watched video: pays the pending kind and clears it, in one transaction.
    void OnRewardedFinished();

    bool FirstInterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }
    bool FirstRewardedLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

    static void Reflect(TypeBuilder<admanager>& type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    /// Each returns whether an advert went on screen.
    bool ShowFirstInterstitial();
    bool ShowSecondInterstitial();
    bool ShowFirstRewarded();
    bool ShowSecondRewarded();
    void LoadSecond(const std::string& placementId);
    void OnSecondShowComplete(const std::string& placementId, ShowCompletionState state);
    void AttachRewardedHandlers();
    void RequestBanner(std::unique_ptr<UnitBannerView>& slot, const std::string& unitId, BannerSize size,
                       AdPosition position);
    void HideBanner(std::unique_ptr<UnitBannerView>& slot);
    void ShowNoVideoNotice();
    PlacementShowListener ShowListener();

    std::unique_ptr<UnitInterstitialAd> interstitial;
    std::unique_ptr<UnitRewardedAd> rewardedAd;
    std::unique_ptr<UnitBannerView> bannerAdBottomLeft, bannerAdBottomRight, bannerAdTopLeft, bannerAdTopCentre,
        bannerAdBottomCentre, bannerAdTopRight, BannerAdBox;
    int noticeShows = 0;
};

}  // namespace qd
