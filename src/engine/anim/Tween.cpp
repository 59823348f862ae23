#include "engine/anim/Tween.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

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
// How many tweens ahead a frame asks the memory for.
constexpr std::size_t kPrefetchAhead = 4;

}  // namespace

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

void Tween::Land() {
    Object* o;
    if (!Bound(o)) {
        Finish(false);
        return;
    }
    bool backwards = loopType == LoopType::YOYO && loops > 0 && loops % 2 == 0;
    Apply(o, backwards ? 0.0f : 1.0f);
    Finish(true);
}

bool Tween::Step(double dt) {
    Object* o;
    if (!Bound(o)) {
        Finish(false);
        return true;
    }
    if (state == State::WAITING) {
        waited += dt;
        if (waited + kSlack < delay) return false;
        dt = std::max(0.0, waited - delay);
        state = State::RUNNING;
        Begin(o);
        if (duration <= 0.0f && loops != -1) {
            Land();
            return true;
        }
    }
    if (duration <= 0.0f) {
        // An endless zero-length tween sits at its end value.
        Apply(o, 1.0f);
        return false;
    }
    elapsed += dt;
    if (loops > 0 && elapsed + kSlack >= static_cast<double>(duration) * loops) {
        Land();
        return true;
    }
    auto index = static_cast<long long>(elapsed / duration);
    double fraction = (elapsed - static_cast<double>(index) * duration) / duration;
    if (index != loopIndex) {
        // Close the loop that just ended before the next one starts from its beginning.
        bool wasBackwards = loopType == LoopType::YOYO && loopIndex % 2 == 1;
        Apply(o, wasBackwards ? 0.0f : 1.0f);
        loopIndex = index;
        OnLoop();
        if (killed || state == State::DONE || !Bound(o)) return true;
    }
    if (loopType == LoopType::YOYO && index % 2 == 1) fraction = 1.0 - fraction;
    Apply(o, static_cast<float>(fraction));
    return false;
}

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
    for (auto& s : steps) s.begun = s.done = false;
}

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
            continue;
        }
        double local = now - s.start - t.delay;
        if (local + kSlack < 0.0) return;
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

std::unique_ptr<Tween> TweenEngine::Adopt(Tween& tween) {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->get() != &tween) continue;
        std::unique_ptr<Tween> owned = std::move(*it);
        pending.erase(std::next(it).base());
        return owned;
    }
    Log::Error("Sequence::Append: only a tween made this frame and not yet started can join a sequence");
    return nullptr;
}

Tween& TweenEngine::DelayedCall(float seconds, std::function<void()> callback) {
    auto call = std::unique_ptr<Tween>(new Tween({}, seconds));
    call->ease = Ease::LINEAR;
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
    for (auto* list : {&running, &pending, &starting}) {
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
    for (auto* list : {&running, &pending, &starting}) {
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
    for (const auto* list : {&running, &pending}) {
        for (const auto& t : *list) {
            if (t->target == target.Id() && !t->killed && t->state != Tween::State::DONE) return true;
        }
    }
    return false;
}

std::size_t TweenEngine::ActiveCount() const {
    std::size_t count = 0;
    for (const auto* list : {&running, &pending}) {
        for (const auto& t : *list) {
            if (!t->killed && t->state != Tween::State::DONE) ++count;
        }
    }
    return count;
}

double TweenEngine::NextDue(float timeScale) const {
    if (!pending.empty()) return 0.0;
    double due = std::numeric_limits<double>::infinity();
    for (const auto& t : running) {
        if (t->killed || t->state == Tween::State::DONE) continue;
        double left = 0.0;
        if (t->state == Tween::State::WAITING) {
            left = t->delay - t->waited;
        } else if (const Tween& tween = *t; typeid(tween) == typeid(Tween) && t->loops > 0) {
            // A delayed call (no target, nothing drawn): due only when it ends.
            left = static_cast<double>(t->duration) * t->loops - t->elapsed;
        } else {
            return 0.0;
        }
        if (t->timeMode == TimeMode::SCALED) {
            if (!(timeScale > 0.0f)) continue;
            left /= timeScale;
        }
        due = std::min(due, std::max(0.0, left));
    }
    return due;
}

void TweenEngine::Advance(float scaledDt, float unscaledDt) {
    // Tweens started in earlier frames advance; new ones (pending) are not in this list yet.
    for (std::size_t i = 0; i < running.size(); ++i) {
        // Thousands of tweens lie all over the heap: ask for the next ones before they are due.
        if (i + kPrefetchAhead < running.size()) __builtin_prefetch(running[i + kPrefetchAhead].get());
        Tween& t = *running[i];
        if (t.killed || t.state == Tween::State::DONE) continue;
        t.Step(t.timeMode == TimeMode::SCALED ? scaledDt : unscaledDt);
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
            if (!t.killed) {
                Object* o;
                if (!t.Bound(o)) {
                    t.Finish(false);
                } else if (t.delay > 0.0f) {
                    t.state = Tween::State::WAITING;
                } else {
                    t.state = Tween::State::RUNNING;
                    t.Begin(o);
                    if (t.duration <= 0.0f && t.loops != -1) t.Land();
                }
            }
            if (!t.killed && t.state != Tween::State::DONE) running.push_back(std::move(owned));
        }
        starting.clear();
    }

    std::erase_if(running, [](const auto& t) { return t->killed || t->state == Tween::State::DONE; });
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
