// Running float tweens advanced by one frame, against as many bare tweeny tweens: 1,000 (a busy
// screen) and 64,000 (where memory layout shows).
//
// Both sides do the same work per tween: an OutQuad float tween over a span no run reaches the
// end of, whose value each frame goes into its own gauge, a component of its own object, found
// through its handle as the game finds any object (and skipped when the object is gone). The
// engine does that by itself; the bare loop does it by hand around tweeny's step. tweeny keeps
// durations in 16 bits of milliseconds, so its tweens are a minute long; past their end they
// go on computing the curve at 1 each step, which costs what the steps before did.

#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"

namespace {

struct Gauge : qd::Component {
    float value = 0.0f;
};
constexpr qd::TweenProperty<Gauge, float> kGaugeValue{[](const Gauge& g) { return g.value; },
                                                      [](Gauge& g, const float& v) { g.value = v; }};

std::vector<Gauge*> MakeGauges(qd::World& world, int count) {
    std::vector<Gauge*> gauges;
    for (int i = 0; i < count; ++i) gauges.push_back(world.CreateObject("g")->AddComponent<Gauge>());
    return gauges;
}

void BM_EngineFrame(benchmark::State& state) {
    const int kTweens = static_cast<int>(state.range(0));
    qd::World world;
    std::vector<Gauge*> gauges = MakeGauges(world, kTweens);
    for (Gauge* g : gauges) world.Tweens().To(*g, kGaugeValue, 1.0f, 1e6f).SetEase(qd::Ease::OUT_QUAD);
    world.Tweens().Advance(0.0f, 0.0f);  // start them all
    for (auto _ : state) {
        world.Tweens().Advance(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(gauges[0]->value);
    }
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_BareTweenyFrame(benchmark::State& state) {
    const int kTweens = static_cast<int>(state.range(0));
    qd::World world;
    std::vector<Gauge*> gauges = MakeGauges(world, kTweens);
    struct Bare {
        tweeny::tween<float> tween;
        qd::ObjectId gauge;
    };
    std::vector<Bare> bare;
    bare.reserve(kTweens);
    for (Gauge* g : gauges) {
        bare.push_back({tweeny::from(0.0f).to(1.0f).during(60000).via(tweeny::easing::quadraticOut), g->Id()});
    }
    for (auto _ : state) {
        for (Bare& b : bare) {
            const float value = b.tween.step(16);
            if (qd::Object* o = qd::Object::Resolve(b.gauge)) static_cast<Gauge*>(o)->value = value;
        }
        benchmark::DoNotOptimize(gauges[0]->value);
    }
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_BareTweenyFrame)->Arg(1000)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace
