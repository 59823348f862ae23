#pragma once
// The stage-clear banner: its two halves slide in from the left and the right with the clear
// sound, hold, slide out again and report that they have finished. The stage screen creates one
// per cleared stage and destroys it in the completion; the banner never destroys itself.
//
// A new banner is switched on, transparent, its halves at their hidden places: (-400, 0) for
// the first half, (400, 0) for the second. With `duration` 3 the halves are in place after
// 0.45 s, start leaving at 2.1 s, and the completion comes at 2.55 s.

#include <functional>

#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"
#include "stage/Banner.h"
#include "stage/StageRewards.h"

namespace qd {

class StageClear : public Banner {
    QD_COMPONENT(StageClear)
public:
    using DidFinishShow = std::function<void()>;

    /// The first half; it enters from the left.
    Ref<LayoutRect> stageObject;
    /// The second half; it enters from the right.
    Ref<LayoutRect> clearObject;
    /// Played once when the banner enters.
    AudioClip clearSFX;
    /// Optional: under the halves, what the clear paid ("+3 coins · 4 in a row") and, on its own
    /// line, a streak bonus; switched off for a clear that paid nothing.
    Ref<TextLabel> rewardText;
    /// Optional: a coin counter over the banner, shown only when the clear paid; the coins fly
    /// to it from the reward line (a Payout Flight in the banner) and it counts up.
    Ref<GameObject> coinCounter;

    /// Shows what a played stage's clear paid (nothing shown for a clear that was not a first try).
    void ShowReward(const StageReward& reward);
    /// The coins paid since the balance was `before` fly to the coin counter; nothing (and no
    /// counter) when the clear paid none. The balance is saved already.
    void FlyCoins(int before);

    /// The whole enter-hold-leave sequence, its parts scaled by `duration`; then `callback`.
    void Show(float duration, DidFinishShow callback = nullptr);
    /// Slides both halves out and fades over `duration`, then `callback`; with 0 it puts them
    /// there at once and calls nothing.
    void Hide(float duration, DidFinishShow callback = nullptr);

    static void Reflect(TypeBuilder<StageClear>& type);

protected:
    void OnCreate() override;

private:
    // Found on the banner's own object at creation.
    Ref<AudioPlayer> audioSource;
};

}  // namespace qd
