#pragma once
// Tweens: one property of one target animated from the value it has when the tween starts to an
// end value, over a duration, with an ease. Plus punches, blendable tweens, delayed calls and
// sequences. The World owns the engine and advances it once per frame.
//
// Timing: a tween made during frame N (or between frames N-1 and N) takes its start value in
// frame N's tween phase and advances from frame N+1 on. A zero-length tween therefore lands, and
// its completion runs, in the frame it was made, before anything is drawn.
//
// Lifetime: a tween is bound to its target by handle. Once the target (or the owner given with
// SetLink) is destroyed the tween is dropped without running anything, its completion included.
// NOTE: the Tween& that the builders return is valid until the next frame's tween phase; keep a
// TweenId to refer to a tween later.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/FrameStepper.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qd {

class TweenEngine;

// One byte: a tween's flags share a word (see the member order below).
enum class LoopType : std::uint8_t { RESTART, YOYO };
enum class TimeMode { SCALED, UNSCALED };

/// A property a tween can drive: how to read and write it on a target of type T.
/// Adding one is a line: `inline constexpr TweenProperty<Image, Color> kImageColor{
///     [](const Image& i) { return i.color; }, [](Image& i, const Color& c) { i.color = c; }};`
template <class T, class V>
struct TweenProperty {
    V (*get)(const T&);
    void (*set)(T&, const V&);
};

using TweenId = std::uint64_t;

enum class TweenState : std::uint8_t { PENDING, WAITING, RUNNING, DONE };

/// What a frame reads of one running tween. The engine keeps these one after another in a plain
/// array, apart from the Tween objects (completions, links, names of the caller's choosing):
/// a frame of thousands of tweens is bound by memory, and walking one dense array in order is
/// what the memory is fastest at. A value tween's property and end points sit in `payload`, so
/// drawing one touches nothing but its slot and its target.
struct TweenSlot {
    /// Shows the tween at `fraction` of one loop (0..1, before easing); null draws nothing.
    using Draw = void (*)(TweenSlot&, Object*, float fraction);
    static constexpr std::uint8_t kKilled = 1;
    static constexpr std::uint8_t kLinked = 2;
    static constexpr std::uint8_t kYoyo = 4;
    static constexpr std::uint8_t kUnscaled = 8;
    static constexpr std::uint8_t kCall = 16;   // a delayed call: nothing to draw until it ends
    static constexpr std::uint8_t kSteps = 32;  // a sequence: callbacks at times of their own

    ObjectId target;
    double elapsed = 0.0;  // time since the wait ended
    float duration = 0.0f;
    std::int32_t loops = 1;
    std::int32_t loopIndex = 0;  // wraps for endless loops; only its change and parity count
    std::uint8_t ease = 0;
    TweenState state = TweenState::PENDING;
    std::uint8_t flags = 0;
    Draw draw = nullptr;
    alignas(8) unsigned char payload[40];

    bool Live() const { return !(flags & kKilled) && state != TweenState::DONE; }
};

class Tween {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease e) {
        ease = e;
        return *this;
    }
    /// Waits `seconds` before starting; the start value is taken when the wait ends.
    Tween& SetDelay(float seconds) {
        delay = seconds > 0.0f ? seconds : 0.0f;
        return *this;
    }
    /// Plays `count` times in all (-1: endlessly); YOYO plays every second loop backwards.
    Tween& SetLoops(int count, LoopType type = LoopType::RESTART) {
        loops = count;
        loopType = type;
        return *this;
    }
    Tween& SetTimeMode(TimeMode mode) {
        timeMode = mode;
        return *this;
    }
    /// Runs once when the tween has played to its end; never for an endless or killed tween.
    Tween& OnComplete(std::function<void()> callback) {
        onComplete = callback ? std::make_unique<std::function<void()>>(std::move(callback)) : nullptr;
        return *this;
    }
    /// Drops the tween when `owner` is destroyed (for callbacks that use an object other than the target).
    Tween& SetLink(const Object& owner) {
        link = owner.Id();
        hasLink = true;
        return *this;
    }

    TweenId Id() const { return id; }
    float Duration() const { return duration; }
    ObjectId Target() const { return target; }
    bool IsFinished() const { return state == State::DONE; }

protected:
    Tween(ObjectId targetId, float seconds) : target(targetId), duration(seconds > 0.0f ? seconds : 0.0f) {}

    /// Takes the start value from the target (null for tweens without one).
    virtual void Begin(Object*) {}
    /// Shows the tween at `fraction` of one loop (0..1, before easing).
    virtual void Apply(Object*, float) {}
    /// The eased value of `fraction`; sequences and punches override it to keep time linear.
    virtual float Shape(float fraction) const { return Evaluate(ease, fraction); }
    /// Called when a new loop begins.
    virtual void OnLoop() {}
    /// Fills the slot's drawing part once the start value is taken; by default drawing calls Apply.
    virtual void Bake(TweenSlot& slot);

private:
    friend class TweenEngine;
    friend class Sequence;
    using State = TweenState;

    /// False when the target or the link is gone.
    bool Bound(Object*& targetObject) const;
    void Finish(bool runCompletion);
    /// The slot a running tween is stepped through, without its drawing part (see Bake).
    TweenSlot Slot() const;
    static void DrawThroughApply(TweenSlot& slot, Object* o, float fraction);

    // Once the tween runs, the frame reads its slot (TweenSlot) and comes here only for what is
    // rare: a wait, a loop's end, the completion, a kill.
    ObjectId target;
    float duration = 0.0f;
    int loops = 1;
    State state = State::PENDING;
    LoopType loopType = LoopType::RESTART;
    bool killed = false;
    bool hasLink = false;
    bool isCall = false;
    bool isSequence = false;

protected:
    Ease ease = kDefaultEase;

private:
    TimeMode timeMode = TimeMode::SCALED;
    float delay = 0.0f;
    double waited = 0.0;
    ObjectId link;
    TweenId id = 0;
    std::unique_ptr<std::function<void()>> onComplete;
};

/// Steps played one after the other: tweens, intervals and callbacks.
class Sequence final : public Tween {
public:
    /// Moves `tween` into the sequence: it starts when the steps before it have finished.
    Sequence& Append(Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    /// Drops the whole sequence when `owner` is destroyed.
    Sequence& SetTarget(const Object& owner);

protected:
    void Apply(Object*, float fraction) override;
    float Shape(float fraction) const override { return fraction; }
    void OnLoop() override;

private:
    friend class TweenEngine;
    explicit Sequence(TweenEngine& e) : Tween({}, 0.0f), engine(e) { isSequence = true; }
    struct Step {
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
        float start = 0.0f;
        float length = 0.0f;
        bool begun = false;
        bool done = false;
    };
    TweenEngine& engine;
    std::vector<Step> steps;
};

class TweenEngine final : public FrameStepper {
public:
    TweenEngine() = default;
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    /// Tweens `property` of `target` from its value at the start to `end` over `seconds`.
    template <class T, class V>
    Tween& To(T& target, const TweenProperty<T, V>& property, V end, float seconds) {
        return Add(std::make_unique<ValueTween<T, V>>(target, property, end, seconds, false));
    }
    /// Like To, but each frame adds its own change to the current value, so two blendable tweens
    /// on one property add up instead of the later one winning.
    template <class T, class V>
    Tween& BlendTo(T& target, const TweenProperty<T, V>& property, V end, float seconds) {
        return Add(std::make_unique<ValueTween<T, V>>(target, property, end, seconds, true));
    }
    /// A damped oscillation by `punch` around the start value that ends where it began.
    /// `vibrato` is the number of swings to one side or the other (two make one full oscillation);
    /// `elasticity` 0..1 how far it swings back past the start.
    template <class T, class V>
    Tween& Punch(T& target, const TweenProperty<T, V>& property, V punch, float seconds, int vibrato = 10,
                 float elasticity = 1.0f) {
        return Add(std::make_unique<PunchTween<T, V>>(target, property, punch, seconds, vibrato, elasticity));
    }
    /// Runs `callback` after `seconds`. Link it to its owner (SetLink) when it uses one.
    Tween& DelayedCall(float seconds, std::function<void()> callback);
    Sequence& NewSequence();

    /// Stops every tween whose target is `target`, without completing them. Returns how many.
    int Kill(const Object& target);
    int Kill(ObjectId target);
    /// Stops one tween without completing it; false when it has ended already.
    bool KillTween(TweenId id);
    bool IsTweening(const Object& target) const;
    /// Tweens waiting or running (sequences count once).
    std::size_t ActiveCount() const;
    /// Unscaled seconds until a tween next needs a frame: 0 while one animates (or waits to
    /// start this frame), the time left for delayed calls and start delays, infinity for none.
    /// Scaled time stands still at a time scale of 0. With `unseen` (what the running tweens
    /// move has not shown for a while, as under a popup), a running tween is due only at its end
    /// (an endless one never); a sequence still animates, its callbacks having times of their own.
    double NextDue(float timeScale, bool unseen = false) const;

    /// The frame's tween phase: scaled tweens advance by `scaledDt`, unscaled ones by `unscaledDt`.
    void Advance(float scaledDt, float unscaledDt) override;

private:
    friend class Sequence;
    Tween& Add(std::unique_ptr<Tween> tween);
    std::unique_ptr<Tween> Adopt(Tween& tween);
    /// Advances running tween `i`; marks its slot when it ends.
    void StepSlot(std::size_t i, double dt);
    /// Shows the end and runs the completion.
    void Land(TweenSlot& slot, Tween& tween, Object* o);
    void Drop(TweenSlot& slot, Tween& tween);
    static void Show(TweenSlot& slot, Object* o, float fraction) {
        if (slot.draw) slot.draw(slot, o, fraction);
    }

    /// A value tween's part of its slot: copied in whole, read in whole each frame.
    template <class T, class V>
    struct ValuePayload {
        void (*set)(T&, const V&);
        V from;
        V to;
    };
    template <class T, class V>
    static constexpr bool kFitsSlot = std::is_trivially_copyable_v<V> &&
                                      sizeof(ValuePayload<T, V>) <= sizeof(TweenSlot::payload) &&
                                      alignof(ValuePayload<T, V>) <= alignof(TweenSlot);
    template <class T, class V>
    static void DrawValue(TweenSlot& slot, Object* o, float fraction) {
        ValuePayload<T, V> p;
        std::memcpy(&p, slot.payload, sizeof p);
        p.set(*static_cast<T*>(o), p.from + (p.to - p.from) * Evaluate(static_cast<Ease>(slot.ease), fraction));
    }

    template <class T, class V>
    class ValueTween final : public Tween {
    public:
        ValueTween(T& t, const TweenProperty<T, V>& p, V endValue, float seconds, bool isBlendable)
            : Tween(t.Id(), seconds), property(p), to(endValue), blendable(isBlendable) {
            killed = !Target();  // made for a destroyed target: it never starts
        }

    protected:
        void Begin(Object* o) override { from = last = property.get(*static_cast<T*>(o)); }
        void Bake(TweenSlot& slot) override {
            if constexpr (kFitsSlot<T, V>) {
                if (!blendable) {
                    const ValuePayload<T, V> p{property.set, from, to};
                    std::memcpy(slot.payload, &p, sizeof p);
                    slot.draw = &DrawValue<T, V>;
                    return;
                }
            }
            Tween::Bake(slot);
        }
        void Apply(Object* o, float fraction) override {
            V value = from + (to - from) * Shape(fraction);
            T& t = *static_cast<T*>(o);
            if (blendable) {
                property.set(t, property.get(t) + (value - last));
                last = value;
            } else {
                property.set(t, value);
            }
        }

    private:
        TweenProperty<T, V> property;
        V from{};
        V to{};
        V last{};
        bool blendable;
    };

    template <class T, class V>
    class PunchTween final : public Tween {
    public:
        PunchTween(T& t, const TweenProperty<T, V>& p, V amount, float seconds, int swings, float elastic)
            : Tween(t.Id(), seconds),
              property(p),
              punch(amount),
              vibrato(swings < 1 ? 1 : swings),
              elasticity(elastic < 0.0f ? 0.0f : (elastic > 1.0f ? 1.0f : elastic)) {
            ease = Ease::LINEAR;
            killed = !Target();
        }

    protected:
        void Begin(Object* o) override { start = property.get(*static_cast<T*>(o)); }
        void Apply(Object* o, float fraction) override {
            property.set(*static_cast<T*>(o), start + punch * Offset(fraction));
        }
        float Shape(float fraction) const override { return fraction; }

    private:
        float Offset(float t) const {
            if (t >= 1.0f) return 0.0f;
            float swing = std::sin(3.14159265f * static_cast<float>(vibrato) * t);
            if (swing < 0.0f) swing *= elasticity;
            return swing * (1.0f - t);
        }
        TweenProperty<T, V> property;
        V punch;
        V start{};
        int vibrato;
        float elasticity;
    };

    // Running tweens, in the order they started (the later of two on one property wins): slots[i]
    // is what the frame reads of running[i].
    std::vector<TweenSlot> slots;
    std::vector<std::unique_ptr<Tween>> running;
    bool anyEnded = false;  // a running tween ended this frame: the lists close up
    std::vector<std::unique_ptr<Tween>> pending;
    std::vector<std::unique_ptr<Tween>> starting;  // the batch being started, still killable
    TweenId nextId = 1;
};

}  // namespace qd
