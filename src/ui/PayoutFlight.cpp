/*
 * Turns a payout that is already saved into flying icons and counters that climb to the saved
 * amount. Play picks a registered flight and hands over to Fly, which works out what was paid,
 * starts the counters and the sound, then queues icons in flyingIcons. OnFrame ages that queue,
 * moves each icon through Place and destroys it when its time is up. Counters and icons share only
 * the hold time, so the count-up also works without icons.
 */
#include "ui/PayoutFlight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Informations.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

namespace {

const char* KindName(PayoutKind kind) { return kind == PayoutKind::COINS ? "coin" : "heart"; }

// Icons leave from a small ring around the place of the win rather than from one point, so a
// handful of them reads as a handful.
constexpr float kScatter = 36.0f;

}  // namespace

// A function-local static is built on first use, so the list exists whenever the first flight
// registers. It keeps creation order, and Play takes the first flight that fits.
std::vector<Ref<PayoutFlight>>& PayoutFlight::Flights() {
    static std::vector<Ref<PayoutFlight>> flights;
    return flights;
}

void PayoutFlight::Reflect(TypeBuilder<PayoutFlight>& type) {
    type.Field("coinCounter", &PayoutFlight::coinCounter)
        .Field("heartCounter", &PayoutFlight::heartCounter)
        .Field("coinIcon", &PayoutFlight::coinIcon)
        .Field("heartIcon", &PayoutFlight::heartIcon)
        .Field("coinIcons", &PayoutFlight::coinIcons)
        .Field("heartIcons", &PayoutFlight::heartIcons)
        .Field("flightSeconds", &PayoutFlight::flightSeconds)
        .Field("staggerSeconds", &PayoutFlight::staggerSeconds)
        .Field("ease", &PayoutFlight::ease)
        .Field("countUpSeconds", &PayoutFlight::countUpSeconds)
        .Field("landSound", &PayoutFlight::landSound);
}

void PayoutFlight::OnCreate() {
    for (PayoutKind kind : {PayoutKind::COINS, PayoutKind::HEARTS}) {
        GameObject* counter = CounterObject(kind);
        if (counter && !CounterOn(counter))
            LogError(std::string("the ") + KindName(kind) + " counter \"" + counter->Path() +
                     "\" has no counter to count up; its payouts show at once");
    }
    if (coinIcons < 0 || heartIcons < 0) LogError("a negative number of icons flies none");
    if (flightSeconds < 0.0f || staggerSeconds < 0.0f || countUpSeconds < 0.0f)
        LogError("a negative time counts as none");
    Flights().emplace_back(this);
}

void PayoutFlight::OnDestroy() {
    auto& flights = Flights();
    // Drops this flight and, in the same pass, references that have already gone null.
    std::erase_if(flights, [this](const Ref<PayoutFlight>& f) { return !f || f.Get() == this; });
}

GameObject* PayoutFlight::CounterObject(PayoutKind kind) const {
    return kind == PayoutKind::COINS ? coinCounter.Get() : heartCounter.Get();
}

PayoutCounter* PayoutFlight::CounterOn(GameObject* object) {
    if (!object) return nullptr;
    // PayoutCounter is a plain interface and not a Component, so each component is tested with
    // dynamic_cast; the first match wins.
    for (const auto& component : object->Components()) {
        if (auto* counter = dynamic_cast<PayoutCounter*>(component.get())) return counter;
    }
    return nullptr;
}

int PayoutFlight::IconsFor(PayoutKind kind, int paid) const {
    if (!Informations::DecorativeEffects()) return 0;
    const int authored = kind == PayoutKind::COINS ? coinIcons : heartIcons;
    // With 6 authored, 2 paid gives 2 icons and 50 paid gives 6. The inner max turns a negative
    // authored number into 0, because std::clamp needs its upper bound to be no lower than its
    // lower one.
    return std::clamp(paid, 0, std::max(0, authored));
}

float PayoutFlight::HoldSeconds(PayoutKind kind, int paid) const {
    // Icon 0 has no stagger, so one flight time is the moment the first icon lands.
    return IconsFor(kind, paid) > 0 ? std::max(0.0f, flightSeconds) : 0.0f;
}

void PayoutFlight::Play(PayoutKind kind, int before, GameObject* from) {
    for (const Ref<PayoutFlight>& flight : Flights()) {
        PayoutFlight* f = flight.Get();
        GameObject* counter = f ? f->CounterObject(kind) : nullptr;
        if (counter && counter->ActiveInHierarchy() && f->Owner().ActiveInHierarchy()) {
            f->Fly(kind, before, from);
            return;
        }
    }
}

void PayoutFlight::CountersUnder(GameObject& object, PayoutKind kind,
                                 std::vector<std::pair<GameObject*, PayoutCounter*>>& out) {
    if (!object.ActiveInHierarchy()) return;
    // An object is added before its children, so the front of the list is the first match from the
    // top down.
    if (PayoutCounter* counter = CounterOn(&object); counter && counter->Kind() == kind && counter->CountsPayouts())
        out.emplace_back(&object, counter);
    object.ForEachChild([&](GameObject& child) { CountersUnder(child, kind, out); });
}

void PayoutFlight::Fly(PayoutKind kind, int before, GameObject* from) {
    GameObject* counterObject = CounterObject(kind);
    PayoutCounter* counter = CounterOn(counterObject);
    if (!counter) {
        LogError("Fly", std::string("no ") + KindName(kind) + " counter to fly to");
        return;
    }
    // The nearest counter up from the win is the one it flies to; all on screen count alike.
    GameObject* top = &Owner();
    while (top->Parent()) top = top->Parent();
    std::vector<std::pair<GameObject*, PayoutCounter*>> onScreen;
    CountersUnder(*top, kind, onScreen);
    // The search starts at the parent of the win and widens one level at a time, stopping at the
    // first level with a match. With a null `from` the loop does not run and this flight's own
    // counter stays the target.
    for (GameObject* up = from ? from->Parent() : nullptr; up; up = up->Parent()) {
        std::vector<std::pair<GameObject*, PayoutCounter*>> near;
        CountersUnder(*up, kind, near);
        if (!near.empty()) {
            counterObject = near.front().first;
            counter = near.front().second;
            break;
        }
    }
    // Adds the target if the scan from the root did not list it, so the counter the icons fly to
    // gets its count-up too, and just once.
    if (std::none_of(onScreen.begin(), onScreen.end(), [&](const auto& entry) { return entry.second == counter; }))
        onScreen.emplace_back(counterObject, counter);
    const int saved = kind == PayoutKind::COINS ? Informations::Coins() : Informations::HeartAmount();
    // With 120 shown before and 150 saved now, 30 was paid. A negative `before` counts as 0 here.
    const int paid = saved - std::max(0, before);
    if (paid <= 0) return;  // nothing was added (a full heart count): nothing to show
    const int icons = IconsFor(kind, paid);
    const float hold = HoldSeconds(kind, paid);
    for (const auto& entry : onScreen) entry.second->CountUpFrom(before, hold, std::max(0.0f, countUpSeconds));
    TweenEngine& tweens = GetWorld().Tweens();
    if (AudioPlayer* player = Owner().GetComponent<AudioPlayer>()) {
        // The player mutes it with Sound off, as every effect.
        tweens
            .DelayedCall(hold,
                         [player = Ref<AudioPlayer>(player), clip = landSound] {
                             if (AudioPlayer* p = player.Get()) p->PlayOneShot(clip);
                         })
            .SetLink(*this);
    }
    // The count-up and the sound are already under way here, so a flight with no icons still has
    // both.
    if (icons == 0) return;

    const TemplateRef& icon = kind == PayoutKind::COINS ? coinIcon : heartIcon;
    for (int i = 0; i < icons; ++i) {
        GameObject* made = SceneLoader::Instantiate(GetWorld(), icon, &Owner());
        LayoutRect* rect = made ? made->GetComponent<LayoutRect>() : nullptr;
        if (!rect) {
            LogError("Fly", std::string("the ") + KindName(kind) + " icon template \"" + icon.path +
                                "\" made nothing to fly; the count-up shows alone");
            if (made) GetWorld().Destroy(made);
            return;
        }
        // Spreads the icons evenly round the ring: with 6 they sit 60 degrees apart, icon 0 at
        // (36, 0) and icon 1 near (18, 31). A single icon gets no offset.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(icons);
        const Vec2 scatter = icons > 1 ? Vec2{std::cos(angle) * kScatter, std::sin(angle) * kScatter} : Vec2{};
        // Both anchors go to the layer's (0, 0) corner, because Place writes positions measured
        // from the layer's origin.
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        // A negative start time is the stagger: at 0.08 s, icon 3 begins at -0.24 and sets off
        // 0.24 s after icon 0.
        Icon flying{made, from ? Ref<GameObject>(from) : Ref<GameObject>(counterObject), counterObject, scatter,
                    -std::max(0.0f, staggerSeconds) * static_cast<float>(i)};
        Place(flying, *rect, 0.0f);
        made->SetActive(i == 0);
        flyingIcons.push_back(std::move(flying));
    }
}

void PayoutFlight::Place(const Icon& icon, LayoutRect& rect, float fraction) const {
    // Both ends are read live: a popup that is still sliding in carries the place of the win with it.
    const Rect layer = LayoutRect::CanvasBounds(Owner());
    GameObject* from = icon.from.Get();
    const GameObject* to = icon.to.Get();
    // A lost `from` makes the icon start at the target, plus its scatter. OnFrame removes an icon
    // whose target is gone before it gets here.
    const Vec2 target = to ? LayoutRect::CanvasBounds(*to).Center() : Vec2{};
    Vec2 start = from ? LayoutRect::CanvasBounds(*from).Center() : target;
    start = {start.x + icon.scatter.x, start.y + icon.scatter.y};
    const float e = Evaluate(ease, fraction);
    // Blends from start to target, then makes the result relative to the layer: from x 100 to 500
    // with e at 0.25 gives 200, less layer.x. A back ease takes e below 0 at first, so the icon
    // draws away from the target before it flies.
    rect.anchoredPosition = {start.x + (target.x - start.x) * e - layer.x,
                             start.y + (target.y - start.y) * e - layer.y};
}

void PayoutFlight::OnFrame() {
    if (flyingIcons.empty()) return;
    const float dt = static_cast<float>(GetWorld().Time().deltaTime);
    const float length = std::max(0.0f, flightSeconds);
    std::erase_if(flyingIcons, [&](Icon& icon) {
        GameObject* object = icon.object.Get();
        LayoutRect* rect = object ? object->GetComponent<LayoutRect>() : nullptr;
        // The icon's object was destroyed elsewhere or lost its rectangle, so only the entry is
        // dropped.
        if (!rect) return true;
        icon.elapsed += dt;
        if (icon.elapsed < 0.0f) return false;
        object->SetActive(true);
        // This test also guards the division below: with a length of 0, any icon past its stagger
        // is finished here.
        if (icon.elapsed >= length || !icon.to) {
            GetWorld().Destroy(object);
            return true;
        }
        Place(icon, *rect, icon.elapsed / length);
        return false;
    });
}

}  // namespace qd
