#pragma once
// The heart counter: a heart icon with the number of hearts beside it. The one place where a
// spent heart is animated (a burst, then the number rolls down); it also refuses with a shake and
// a buzzer, counts added hearts up, drops into view and fades out.
//
// It keeps no amount of its own: every roll reads the saved heart amount, changes it by one,
// writes it back and shows what it wrote. At rest it shows the saved amount from the frame it
// changes, whoever changed it (a purchase or a video under a popup), except while its own
// count-up rolls towards it (AddHeart's, or a payout flight's: ui/PayoutFlight). Animations are started and forgotten; two overlapping
// spends take two hearts, but never below zero (a spend with none left is logged and takes none).

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"
#include "ui/PayoutFlight.h"

namespace qd {

class Heart : public Component, public PayoutCounter {
    QD_COMPONENT(Heart)
public:
    using AfterSubtractHeart = std::function<void()>;
    using AfterAddHeart = std::function<void()>;

    /// Laid over the icon; bursts when a heart is lost, inactive at rest. Carries an Image.
    Ref<GameObject> heartEffectImageObject;
    /// The number; other components may write it directly.
    Ref<TextLabel> heartText;
    /// Optional: the wait for the next heart that comes back with time ("12:34"), shown only
    /// while one is on its way. Its object is switched on and off.
    Ref<TextLabel> waitText;
    /// False: a payout shows here at once, without a flight or count-up (the top-up panel's
    /// own counter, which says what was added).
    bool countsPayouts = true;
    /// The buzzer of a refused spend.
    AudioClip notEnoughFX;
    // Taken from the widget's own object at creation.
    Ref<AudioPlayer> audioSource;
    Ref<OpacityGroup> opacityGroup;
    Ref<LayoutRect> rectTranform;
    /// The authored anchored position: where the widget is shown.
    Vec2 currentAnchoredPosition;
    /// The authored size; its y is how far above the shown position the widget hides.
    Vec2 currentAnchoredSize;

    /// Shows `heartAmount` and fits the widget to it; the saved amount is not touched.
    void SetHeartAmount(int heartAmount);
    /// Activates the widget with the saved amount; drops it in with a bounce over `duration`
    /// (at once when 0 or less).
    void Show(float duration);
    /// Fades out over `duration`, then parks the widget one height above and switches it off.
    void Hide(float duration);
    /// Spends one heart: burst and roll; the saved amount drops 0.7 s after the call and the
    /// callback runs after 1.9 s. Does not check the amount: callers use NotEnough at 0.
    void SubtractHeart(AfterSubtractHeart callback = nullptr);
    /// Buzzer and a 1 s shake, amount unchanged, then the callback.
    void NotEnough(AfterSubtractHeart callback = nullptr);
    /// Adds `heartAmount` hearts (more than 0): the saved amount takes them at once, then the
    /// display counts up to it in three rolls; callback after 1.5 s.
    void AddHeart(int heartAmount, std::function<void()> callback = nullptr);

    /// A payout flight's count-up: holds `shown`, then rolls up to the saved amount in up to
    /// three rolls (as many whole rolls as `seconds` holds, at least one).
    void CountUpFrom(int shown, float hold, float seconds) override;
    PayoutKind Kind() const override { return PayoutKind::HEARTS; }
    bool CountsPayouts() const override { return countsPayouts; }

    // For bindings and the driver: the same without a callback.
    void SubtractHeartNow() { SubtractHeart(); }
    void NotEnoughNow() { NotEnough(); }
    void AddHeartNow(int heartAmount) { AddHeart(heartAmount); }

    static void Reflect(TypeBuilder<Heart>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    int counting = 0;         // AddHeart count-ups under way: they show the amount step by step
    TweenId payoutCount = 0;  // the payout count-up under way (one of `counting`), 0 when none
    /// One roll of the number that adds or takes one saved heart (0.4 s), then `completion`.
    void ChangeTextAnimation(bool isAdd, std::function<void()> completion);
    /// One roll of the number to `shown` (0.4 s); the saved amount is not touched.
    void RollTextTo(int shown);
    /// The roll both of them are: out, the number `numberAtTurn` gives at the turn, back in.
    void Roll(std::function<int()> numberAtTurn, std::function<void()> completion);
    /// The wait for the next heart, or its label switched off when none is on its way.
    void ShowWait();
    /// The fit rule for the number now shown.
    void AutofitText();
};

}  // namespace qd
