#pragma once
// The coin display: shows the saved balance, read every frame, so a change anywhere shows on the
// next frame without telling it. A payout flight (ui/PayoutFlight) ends in its count-up: for the
// flight it holds the balance from before the payout, then counts up to the saved one, and rests
// on the saved balance again once the count is done.

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "ui/PayoutFlight.h"

namespace qd {

class curreny : public Component, public PayoutCounter {
    QD_COMPONENT(curreny)
public:
    Ref<TextLabel> currenytext;
    /// The number a count-up has reached; its tween drives it, the label shows it rounded.
    float counted = 0.0f;

    void CountUpFrom(int shown, float hold, float seconds) override;
    PayoutKind Kind() const override { return PayoutKind::COINS; }

    static void Reflect(TypeBuilder<curreny>& type);

protected:
    void OnCreate() override;
    void OnActivate() override { Redraw(); }
    void OnFrame() override { Redraw(); }

private:
    void Redraw();
    int countFrom = 0;      // the count-up's start: it never shows less
    bool counting = false;  // a count-up is under way
    TweenId countUp = 0;
};

}  // namespace qd
