// Running float tweens advanced by one frame, against as many bare tweeny tweens: 1,000 (a busy
// screen) and 64,000 (where memory layout shows).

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

void BM_EngineFrame(benchmark::State& state) {
    const int kTweens = static_cast<int>(state.range(0));
    qd::World world;
    std::vector<Gauge*> gauges;
    for (int i = 0; i < kTweens; ++i) gauges.push_back(world.CreateObject("g")->AddComponent<Gauge>());
    for (Gauge* g : gauges) world.Tweens().To(*g, kGaugeValue, 1.0f, 1e6f).SetLoops(-1, qd::LoopType::YOYO);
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
    std::vector<tweeny::tween<float>> bare;
    bare.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        bare.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000).via(tweeny::easing::quadraticOut));
    }
    float sink = 0.0f;
    for (auto _ : state) {
        for (auto& t : bare) sink += t.step(16);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_BareTweenyFrame)->Arg(1000)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace
