#pragma once
// Payouts the player can see: icons of what was paid fly from where it was won to its counter,
// which then counts up to the new saved amount, with a sound. The saved amount has changed
// already (payouts are saved with what they pay for, before this is asked): a flight is display
// only, and a game closed mid-flight has lost nothing.
//
// The counters live in folders above this one; each implements PayoutCounter. The icons fly to
// the counter of their kind nearest the place of the win (a popup's own coin pill before the
// menu's), and every counter of that kind on screen holds and counts up alike, so no two disagree. Every number (icons per kind, flight time,
// stagger, ease, count-up time) is authored on the component, so a scene can tune a flight or
// switch its icons off (0 icons: the count-up alone). With reduced effects no icon is made and
// the count-up still runs. A screen that has counters holds one flight; payout sites ask through
// PayoutFlight::Play, which picks the flight whose counter of that kind is on screen.

#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

enum class PayoutKind { COINS, HEARTS };

/// A counter a flight ends in.
class PayoutCounter {
public:
    virtual ~PayoutCounter() = default;
    /// Shows `shown` (never more than the saved amount) for `hold` seconds, then counts up to the
    /// saved amount over `seconds` and rests on it; it never counts down or past it.
    virtual void CountUpFrom(int shown, float hold, float seconds) = 0;
    virtual PayoutKind Kind() const = 0;
    /// False for a counter that shows a payout at once in its own way (it is left alone).
    virtual bool CountsPayouts() const { return true; }
};

class PayoutFlight : public Component {
    QD_COMPONENT(PayoutFlight)
public:
    /// The screen's counters, by kind (each carries a PayoutCounter): a payout flies on the flight
    /// whose counter of its kind is on screen, to it unless one lies nearer the win.
    Ref<GameObject> coinCounter;
    Ref<GameObject> heartCounter;
    /// The icon objects, made under this object for a flight and destroyed when they land.
    TemplateRef coinIcon;
    TemplateRef heartIcon;
    /// Icons per flight, at most one per unit paid; 0 switches the icons of that kind off.
    int coinIcons = 6;
    int heartIcons = 3;
    /// One icon's flight, the gap between two icons' starts, and the flight's ease.
    float flightSeconds = 0.7f;
    float staggerSeconds = 0.08f;
    Ease ease = Ease::IN_BACK;
    /// The counter's count-up once the first icon lands.
    float countUpSeconds = 0.6f;
    /// Played when the count-up starts (through this object's AudioPlayer, if it has one).
    AudioClip landSound;

    /// Shows a payout of `kind` whose counter showed `before` until the save: icons from the
    /// centre of `from` (null: the counter's own place) to the counter. Nothing when no flight's
    /// counter of that kind is on screen (the counter shows the saved amount when it comes back).
    static void Play(PayoutKind kind, int before, GameObject* from);
    /// The same on this flight.
    void Fly(PayoutKind kind, int before, GameObject* from);
    /// The time from the call to the count-up's start for `paid` units of `kind` (0 with reduced
    /// effects or no icons).
    float HoldSeconds(PayoutKind kind, int paid) const;

    static void Reflect(TypeBuilder<PayoutFlight>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static std::vector<Ref<PayoutFlight>>& Flights();
    GameObject* CounterObject(PayoutKind kind) const;
    static PayoutCounter* CounterOn(GameObject* object);
    /// Every counter of `kind` active under `object`, with the object each sits on.
    static void CountersUnder(GameObject& object, PayoutKind kind,
                              std::vector<std::pair<GameObject*, PayoutCounter*>>& out);
    int IconsFor(PayoutKind kind, int paid) const;

    struct Icon {
        Ref<GameObject> object;
        Ref<GameObject> from;
        Ref<GameObject> to;
        Vec2 scatter;
        float elapsed = 0.0f;  // below 0: its stagger still to wait
    };
    /// Puts `icon` at `fraction` (0..1, before the ease) of its way.
    void Place(const Icon& icon, LayoutRect& rect, float fraction) const;
    std::vector<Icon> flyingIcons;
};

}  // namespace qd
