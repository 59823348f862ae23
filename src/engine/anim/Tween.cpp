#include "engine/anim/Tween.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qd {
namespace {

// Frame steps of 1/60 s do not add up to whole seconds in floating point; without a little slack
// a 3 s wait would end one frame late.
constexpr double kSlack = 1e-6;
// Zero-length tweens that start more zero-length tweens from their completions could chain
// forever inside one frame; past this many rounds the rest waits for the next frame.
constexpr int kMaxStartRounds = 1000;

}  // namespace

// Resolves the handles anew on each call, as setters and callbacks may destroy objects. A tween
// without a target passes with a null targetObject.
bool Tween::Bound(Object*& targetObject) const {
    targetObject = nullptr;
    if (hasLink && !Object::Resolve(link)) return false;
    if (target) {
        targetObject = Object::Resolve(target);
        if (!targetObject) return false;
    }
    return true;
}

void Tween::Finish(bool runCompletion) {
    state = State::DONE;
    if (!runCompletion || !onComplete) return;
    Object* o;
    if (!Bound(o)) return;
    const auto callback = std::move(onComplete);
    (*callback)();
}

TweenSlot Tween::Slot() const {
    TweenSlot slot;
    slot.target = target;
    slot.duration = duration;
    slot.loops = loops;
    slot.ease = static_cast<std::uint8_t>(ease);
    slot.state = state;
    if (killed) slot.flags |= TweenSlot::kKilled;
    if (hasLink) slot.flags |= TweenSlot::kLinked;
    if (loopType == LoopType::YOYO) slot.flags |= TweenSlot::kYoyo;
    if (timeMode == TimeMode::UNSCALED) slot.flags |= TweenSlot::kUnscaled;
    if (isCall) slot.flags |= TweenSlot::kCall;
    if (isSequence) slot.flags |= TweenSlot::kSteps;
    return slot;
}

void Tween::Bake(TweenSlot& slot) {
    if (isCall) {
        slot.draw = nullptr;
        return;
    }
    Tween* self = this;
    std::memcpy(slot.payload, &self, sizeof self);
    slot.draw = &DrawThroughApply;
}

void Tween::DrawThroughApply(TweenSlot& slot, Object* o, float fraction) {
    Tween* self;
    std::memcpy(&self, slot.payload, sizeof self);
    self->Apply(o, fraction);
}

// Takes ownership of the tween. Its delay and duration fix the step's length here, so set the
// delay first: a 0.2 s delay and 0.5 s duration put the next step 0.7 s later.
Sequence& Sequence::Append(Tween& tween) {
    std::unique_ptr<Tween> owned = engine.Adopt(tween);
    if (!owned) return *this;
    Step step;
    step.start = Duration();
    step.length = owned->delay + owned->duration;
    step.tween = std::move(owned);
    steps.push_back(std::move(step));
    duration += steps.back().length;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Step step;
    step.start = Duration();
    step.length = seconds > 0.0f ? seconds : 0.0f;
    steps.push_back(std::move(step));
    duration += steps.back().length;
    return *this;
}

// Has no length, so the next step shares its start time.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    Step step;
    step.start = Duration();
    step.callback = std::move(callback);
    steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::SetTarget(const Object& owner) {
    target = owner.Id();
    return *this;
}

void Sequence::OnLoop() {
    // Lets every step run again; tweens then take new start values.
    for (auto& s : steps) s.begun = s.done = false;
}

// Walks the steps in order, finishing those that now has passed and stopping at the first
// unfinished one, so a long frame can complete several.
void Sequence::Apply(Object*, float fraction) {
    double now = static_cast<double>(fraction) * Duration();
    // Index loop: a callback may append to nothing here, but it may kill this sequence.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (killed || state == State::DONE) return;
        Step& s = steps[i];
        if (s.done) continue;
        if (now + kSlack < s.start) return;  // later steps wait for this one's time
        if (s.callback) {
            s.done = true;
            // Copied rather than moved, as a later loop needs it again.
            auto callback = s.callback;
            callback();
            continue;
        }
        if (!s.tween) {  // an interval
            if (now + kSlack >= s.start + s.length)
                s.done = true;
            else
                return;
            continue;
        }
        Tween& t = *s.tween;
        Object* o;
        if (!t.Bound(o)) {
            s.done = true;  // its target is gone: nothing of it runs
            // The next step still waits for its own start time, so the gap remains.
            continue;
        }
        // A step at 0.5 with a 0.2 s delay is 0.3 s in when now is 1.0.
        double local = now - s.start - t.delay;
        if (local + kSlack < 0.0) return;
        // Begun only now, so the start value includes what earlier steps have set.
        if (!s.begun) {
            s.begun = true;
            t.Begin(o);
        }
        if (t.duration <= 0.0f || local + kSlack >= t.duration) {
            s.done = true;
            t.Apply(o, 1.0f);
            t.Finish(true);
            continue;
        }
        t.Apply(o, static_cast<float>(local / t.duration));
        return;
    }
}

TweenEngine::~TweenEngine() = default;

Tween& TweenEngine::Add(std::unique_ptr<Tween> tween) {
    tween->id = nextId++;
    pending.push_back(std::move(tween));
    return *pending.back();
}

// Searches only pending, newest first. Afterwards the engine's lists no longer hold the tween, so
// the sequence alone advances it.
std::unique_ptr<Tween> TweenEngine::Adopt(Tween& tween) {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->get() != &tween) continue;
        std::unique_ptr<Tween> owned = std::move(*it);
        // Turns the reverse iterator into the forward iterator to the same element, which erase
        // needs.
        pending.erase(std::next(it).base());
        return owned;
    }
    Log::Error("Sequence::Append: only a tween made this frame and not yet started can join a sequence");
    return nullptr;
}

Tween& TweenEngine::DelayedCall(float seconds, std::function<void()> callback) {
    auto call = std::unique_ptr<Tween>(new Tween({}, seconds));
    call->ease = Ease::LINEAR;
    call->isCall = true;
    call->OnComplete(std::move(callback));
    return Add(std::move(call));
}

Sequence& TweenEngine::NewSequence() {
    auto sequence = std::unique_ptr<Sequence>(new Sequence(*this));
    Sequence& ref = *sequence;
    Add(std::move(sequence));
    return ref;
}

int TweenEngine::Kill(const Object& target) { return Kill(target.Id()); }

int TweenEngine::Kill(ObjectId target) {
    if (!target) return 0;
    int count = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].target == target && slots[i].Live()) {
            slots[i].flags |= TweenSlot::kKilled;
            running[i]->killed = true;
            anyEnded = true;
            ++count;
        }
    }
    for (auto* list : {&pending, &starting}) {
        for (auto& t : *list) {
            if (t && t->target == target && !t->killed && t->state != Tween::State::DONE) {
                t->killed = true;
                ++count;
            }
        }
    }
    return count;
}

bool TweenEngine::KillTween(TweenId id) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (running[i]->id == id && slots[i].Live()) {
            slots[i].flags |= TweenSlot::kKilled;
            running[i]->killed = true;
            anyEnded = true;
            return true;
        }
    }
    for (auto* list : {&pending, &starting}) {
        for (auto& t : *list) {
            if (t && t->id == id && !t->killed && t->state != Tween::State::DONE) {
                t->killed = true;
                return true;
            }
        }
    }
    return false;
}

bool TweenEngine::IsTweening(const Object& target) const {
    const ObjectId id = target.Id();
    for (const TweenSlot& s : slots) {
        if (s.target == id && s.Live()) return true;
    }
    for (const auto& t : pending) {
        if (t->target == id && !t->killed && t->state != Tween::State::DONE) return true;
    }
    return false;
}

std::size_t TweenEngine::ActiveCount() const {
    std::size_t count = 0;
    for (const TweenSlot& s : slots) count += s.Live() ? 1 : 0;
    for (const auto& t : pending) count += !t->killed && t->state != Tween::State::DONE ? 1 : 0;
    return count;
}

double TweenEngine::NextDue(float timeScale, bool unseen) const {
    if (!pending.empty()) return 0.0;
    double due = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const TweenSlot& s = slots[i];
        if (!s.Live()) continue;
        double left = 0.0;
        if (s.state == Tween::State::WAITING) {
            left = running[i]->delay - running[i]->waited;
        } else if ((s.flags & TweenSlot::kCall) && s.loops > 0) {
            // A delayed call (no target, nothing drawn): due only when it ends.
            left = static_cast<double>(s.duration) * s.loops - s.elapsed;
        } else if (unseen && !(s.flags & TweenSlot::kSteps)) {
            if (s.loops <= 0) continue;  // endless: no end to wake for
            left = static_cast<double>(s.duration) * s.loops - s.elapsed;
        } else {
            return 0.0;
        }
        if (!(s.flags & TweenSlot::kUnscaled)) {
            if (!(timeScale > 0.0f)) continue;
            left /= timeScale;
        }
        due = std::min(due, std::max(0.0, left));
    }
    return due;
}

void TweenEngine::Drop(TweenSlot& slot, Tween& tween) {
    tween.Finish(false);
    slot.state = Tween::State::DONE;
    anyEnded = true;
}

void TweenEngine::Land(TweenSlot& slot, Tween& tween, Object* o) {
    bool backwards = (slot.flags & TweenSlot::kYoyo) && slot.loops > 0 && slot.loops % 2 == 0;
    Show(slot, o, backwards ? 0.0f : 1.0f);
    slot.state = Tween::State::DONE;
    anyEnded = true;
    tween.Finish(true);
}

void TweenEngine::StepSlot(std::size_t i, double dt) {
    TweenSlot& s = slots[i];
    // The target is looked up every frame (it is written to), the link only when there is one.
    Object* o = nullptr;
    if (s.target) {
        o = Object::Resolve(s.target);
        if (!o) return Drop(s, *running[i]);
    }
    if ((s.flags & TweenSlot::kLinked) && !Object::Resolve(running[i]->link)) return Drop(s, *running[i]);

    if (s.state == Tween::State::WAITING) [[unlikely]] {
        Tween& t = *running[i];
        t.waited += dt;
        if (t.waited + kSlack < t.delay) return;
        dt = std::max(0.0, t.waited - t.delay);
        s.state = t.state = Tween::State::RUNNING;
        t.Begin(o);
        t.Bake(s);
        if (s.duration <= 0.0f && s.loops != -1) return Land(s, t, o);
    }
    if (s.duration <= 0.0f) [[unlikely]] {
        // An endless zero-length tween sits at its end value.
        Show(s, o, 1.0f);
        return;
    }
    s.elapsed += dt;
    if (s.loops > 0 && s.elapsed + kSlack >= static_cast<double>(s.duration) * s.loops) {
        return Land(s, *running[i], o);
    }
    if (s.loops == 1) {
        // The common one-loop tween: the fraction with no loop counting.
        Show(s, o, static_cast<float>(s.elapsed / s.duration));
        return;
    }
    auto index = static_cast<long long>(s.elapsed / s.duration);
    double fraction = (s.elapsed - static_cast<double>(index) * s.duration) / s.duration;
    const bool yoyo = (s.flags & TweenSlot::kYoyo) != 0;
    if (static_cast<std::int32_t>(index) != s.loopIndex) {
        // Close the loop that just ended before the next one starts from its beginning.
        bool wasBackwards = yoyo && (s.loopIndex & 1) != 0;
        Show(s, o, wasBackwards ? 0.0f : 1.0f);
        s.loopIndex = static_cast<std::int32_t>(index);
        if (s.draw == &Tween::DrawThroughApply) {
            // Only a tween drawn through Apply (a sequence) runs anything of the caller's here.
            Tween& t = *running[i];
            t.OnLoop();
            if (t.killed || t.state == Tween::State::DONE || !t.Bound(o)) {
                if (t.killed) s.flags |= TweenSlot::kKilled;
                if (t.state == Tween::State::DONE) s.state = Tween::State::DONE;
                anyEnded = true;
                return;
            }
        }
    }
    if (yoyo && (index & 1)) fraction = 1.0 - fraction;
    Show(s, o, static_cast<float>(fraction));
}

void TweenEngine::Advance(float scaledDt, float unscaledDt) {
    // Tweens started in earlier frames advance; new ones (pending) are not in this list yet, and
    // nothing run from here adds to it, so the slots stay where they are.
    const std::size_t count = slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TweenSlot& s = slots[i];
        if (!s.Live()) continue;
        StepSlot(i, (s.flags & TweenSlot::kUnscaled) ? unscaledDt : scaledDt);
    }

    // Tweens made this frame (also by the completions just run) take their start values now.
    for (int round = 0; !pending.empty(); ++round) {
        if (round == kMaxStartRounds) {
            Log::Error("tweens: zero-length tweens keep starting new ones; the rest waits for the next frame");
            break;
        }
        starting.swap(pending);
        for (auto& owned : starting) {
            Tween& t = *owned;
            TweenSlot slot = t.Slot();
            if (!t.killed) {
                Object* o;
                if (!t.Bound(o)) {
                    t.Finish(false);
                } else if (t.delay > 0.0f) {
                    t.state = Tween::State::WAITING;
                } else {
                    t.state = slot.state = Tween::State::RUNNING;
                    t.Begin(o);
                    t.Bake(slot);
                    if (t.duration <= 0.0f && t.loops != -1) Land(slot, t, o);
                }
            }
            if (!t.killed && t.state != Tween::State::DONE) {
                slot.state = t.state;
                slots.push_back(slot);
                running.push_back(std::move(owned));
            }
        }
        starting.clear();
    }

    if (anyEnded) {
        // Closed up in order: the later of two tweens on one property must stay the later.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i].Live()) continue;
            if (kept != i) {
                slots[kept] = slots[i];
                running[kept] = std::move(running[i]);
            }
            ++kept;
        }
        slots.resize(kept);
        running.resize(kept);
        anyEnded = false;
    }
}

// The world and its components reach their tweens through these two: core holds the engine only
// as a FrameStepper (engine/core/FrameStepper.h) and cannot make one.
TweenEngine& World::Tweens() {
    if (!tweens) tweens = std::make_unique<TweenEngine>();
    return static_cast<TweenEngine&>(*tweens);
}

Tween& Component::After(float seconds, std::function<void()> work) {
    return After(seconds, std::move(work), TimeMode::UNSCALED);
}

Tween& Component::After(float seconds, std::function<void()> work, TimeMode mode) {
    return GetWorld().Tweens().DelayedCall(seconds, std::move(work)).SetTimeMode(mode).SetLink(*this);
}

}  // namespace qd
