// One frame of a busy screen: 200 interface objects (rounded panels, circles, rings, labels, a
// few turning) on a headless 540x960 output. Measures the world's frame alone (frame steps and
// tweens) and the whole frame with the software render; then a long scrolled list of 200, 2,000
// and 20,000 objects of which the same few rows can be seen, whose frame should cost what is seen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/TweenProperties.h"

namespace {

using namespace qd;

// Two fixtures, Scene and ScrolledList, each own a World and a headless renderer and fill the
// world through Place, Paint and Write. Their constructors also run three frames, so the benchmark
// bodies start timing on a world that has already been stepped and, where there is a renderer,
// drawn. Each timed frame ticks the world by a sixtieth of a second, and all but BM_WorldTick then
// render it, in that order. Creating the renderer may fail and leave it null, so every benchmark
// that draws checks it before its loop.
constexpr Color kDarkBlue = Color::FromRGBA8(44, 55, 89);
constexpr Color kGrey = Color::FromRGBA8(242, 242, 242);
constexpr Color kPink = Color::FromRGBA8(242, 68, 149);
constexpr Color kLightBlue = Color::FromRGBA8(41, 171, 226);

/// A frame step that does a little work, as game components do.
class Wobble : public Component {
public:
    float phase = 0.0f;

protected:
    void OnFrame() override {
        phase += GetWorld().Time().deltaTime;
        // Only the fraction of phase is used: a phase of 2.25 gives y = 4 * 0.25 = 1, so y climbs
        // from 0 towards 4 and drops back each time phase passes a whole number. An owner without
        // a LayoutRect only counts its phase.
        if (auto* rect = Owner().GetComponent<LayoutRect>())
            rect->anchoredPosition.y = 4.0f * (phase - static_cast<int>(phase));
    }
};

// The new object leaves here with a LayoutRect, which is why callers fetch that component from it
// without a null check.
GameObject* Place(World& world, GameObject* parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<LayoutRect>();
    rect->anchoredPosition = pos;
    rect->sizeDelta = size;
    return o;
}

// Corner radius and ring thickness are set whatever the shape, so callers choose only shape and
// colour. The image is returned so that a tween can be aimed at it, as the badge does.
Image* Paint(GameObject* o, ImageShape shape, Color color) {
    auto* image = o->AddComponent<Image>();
    image->shape = shape;
    image->color = color;
    image->cornerRadius = 24;
    image->ringThickness = 8;
    return image;
}

// Returns the label so that the caller can set its colour in the same statement, as the titles do.
TextLabel* Write(GameObject* o, std::string text, float size) {
    auto* label = o->AddComponent<TextLabel>();
    label->text = std::move(text);
    label->fontSize = size;
    return label;
}

/// 1 background + 20 cards of 10 objects each (card, 3 circles or rings, 2 buttons with labels, a
/// title, a turned tag with its label, a badge): 201 objects. Four cards turn; the badges pulse
/// in colour; the buttons fade.
void BuildScreen(World& world) {
    GameObject* bg = world.CreateObject("Background");
    bg->AddComponent<LayoutRect>()->Stretch();
    Paint(bg, ImageShape::RECT, kDarkBlue);
    for (int i = 0; i < 20; ++i) {
        // Four columns by five rows, centred on the background's middle: x runs from -390 to 390
        // and y from -720 to 720. Card 6 is in column 2 of row 1, so it lands at x = 520 - 390 =
        // 130 and y = 360 - 720 = -360.
        float x = static_cast<float>(i % 4) * 260.0f - 390.0f;
        float y = static_cast<float>(i / 4) * 360.0f - 720.0f;
        GameObject* card = Place(world, bg, "Card", {x, y}, {240, 340});
        Paint(card, ImageShape::ROUNDED_RECT, kGrey);
        // Picks cards 0, 5, 10 and 15. A full turn in 4 seconds is 1.5 degrees per frame at the
        // benchmark's step, if the tween runs evenly.
        if (i % 5 == 0) world.Tweens().To(*card->GetComponent<LayoutRect>(), kRotation, 360.0f, 4.0f).SetLoops(-1);
        for (int k = 0; k < 3; ++k) {
            GameObject* dot = Place(world, card, "Dot", {static_cast<float>(k) * 70.0f - 70.0f, 120.0f}, {56, 56});
            Paint(dot, k == 1 ? ImageShape::RING : ImageShape::CIRCLE, k == 0 ? kPink : kLightBlue);
        }
        for (int k = 0; k < 2; ++k) {
            GameObject* button =
                Place(world, card, "Button", {0.0f, static_cast<float>(k) * -80.0f - 40.0f}, {200, 64});
            Paint(button, ImageShape::ROUNDED_RECT, k == 0 ? kPink : kLightBlue);
            auto* group = button->AddComponent<OpacityGroup>();
            world.Tweens().To(*group, kOpacity, 0.4f, 1.5f).SetLoops(-1, LoopType::YOYO);
            // The label sits on the button's own object, beside its Image, and not on a child. A
            // child here would raise the card's count above 10 objects.
            Write(button, k == 0 ? "Oyna" : "Seviyeler", 40);
            button->AddComponent<Wobble>();
        }
        GameObject* title = Place(world, card, "Title", {0.0f, 50.0f}, {220, 60});
        Write(title, "Soru " + std::to_string(i + 1), 44)->color = kDarkBlue;
        GameObject* tag = Place(world, card, "Tag", {-70.0f, -150.0f}, {100, 44});
        Paint(tag, ImageShape::ROUNDED_RECT, kPink);
        tag->GetComponent<LayoutRect>()->rotation = 15.0f;
        GameObject* tagText = Place(world, tag, "Text", {0.0f, 0.0f}, {100, 44});
        Write(tagText, "Yeni", 30);
        GameObject* badge = Place(world, card, "Badge", {90.0f, 150.0f}, {48, 48});
        world.Tweens()
            .To(*Paint(badge, ImageShape::CIRCLE, kPink), kImageColor, kLightBlue, 0.8f)
            .SetLoops(-1, LoopType::YOYO);
    }
}

// The constructor does all the set-up, so none of it falls inside a timed loop. A failed renderer
// is not reported here: the pointer stays null and the benchmark decides whether it needs one.
struct Scene {
    Scene() {
        Resources::SetRoot(QD_TEST_ASSETS);
        std::string error;
        renderer = Renderer::CreateHeadless(540, 960, error);
        BuildScreen(world);
        int objects = 0;
        world.ForEachObject([&](GameObject&) { ++objects; });
        count = objects;
        // Warm the caches: the steady state is what a running game sees.
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0 / 60.0);
            if (renderer) renderer->Render(world);
        }
    }
    World world;
    // Declared after world, so it is destroyed first, while the world still exists.
    std::unique_ptr<Renderer> renderer;
    int count = 0;
};

void BM_WorldTick(benchmark::State& state) {
    Scene scene;
    // No renderer check is needed, because this loop never draws.
    for (auto _ : state) scene.world.Tick(1.0 / 60.0);
    state.counters["objects"] = scene.count;
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullFrame(benchmark::State& state) {
    Scene scene;
    // Returning here matters beyond the loop: the counters at the end read the renderer's
    // statistics through this pointer.
    if (!scene.renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    int rasterized = 0;
    for (auto _ : state) {
        scene.world.Tick(1.0 / 60.0);
        scene.renderer->Render(scene.world);
        // Summed after each Render, so the counter is a total for the whole run, not a figure per
        // frame; "drawn" is read once, after the last frame.
        rasterized += scene.renderer->Stats().textsRasterized;
    }
    state.counters["objects"] = scene.count;
    state.counters["drawn"] = scene.renderer->Stats().drawnObjects;
    state.counters["rasterized"] = rasterized;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The same frame with every label's text new each frame (nothing cached): the worst case.
void BM_FullFrameNewTexts(benchmark::State& state) {
    Scene scene;
    if (!scene.renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    // Gathered once, outside the timing: two buttons, a title and a tag text on each of 20 cards
    // make 80 labels. The pointers are kept for the whole loop, so nothing in it may remove a
    // label.
    std::vector<TextLabel*> labels;
    scene.world.ForEachObject([&](GameObject& o) {
        if (auto* l = o.GetComponent<TextLabel>()) labels.push_back(l);
    });
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Within one frame all labels show the same number, at font sizes 40, 44 and 30; the next
        // frame's number is always different.
        for (TextLabel* l : labels) l->text = std::to_string(frame);
        scene.world.Tick(1.0 / 60.0);
        scene.renderer->Render(scene.world);
    }
    state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_FullFrameNewTexts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// A scroll view over `objects` / 10 rows of 10 objects each (a panel, three dots, two buttons with
/// labels, a title, a tag): whatever their number, the viewport shows the same 8 rows.
struct ScrolledList {
    explicit ScrolledList(int objects) {
        Resources::SetRoot(QD_TEST_ASSETS);
        std::string error;
        renderer = Renderer::CreateHeadless(540, 960, error);
        GameObject* bg = world.CreateObject("Background");
        bg->AddComponent<LayoutRect>()->Stretch();
        Paint(bg, ImageShape::RECT, kDarkBlue);
        GameObject* viewport = Place(world, bg, "Viewport", {0, 0}, {1000, 1200});
        auto* scroll = viewport->AddComponent<ScrollView>();
        // Integer division, so a remainder is dropped: 205 would give 20 rows. Background,
        // viewport and content come on top, so an argument of 200 reports 203 objects.
        const int rows = objects / 10;
        constexpr float kRow = 150.0f;
        GameObject* content = Place(world, viewport, "Content", {0, 0}, {1000, kRow * static_cast<float>(rows)});
        auto* contentRect = content->GetComponent<LayoutRect>();
        // Anchors and pivot at the top centre make the content hang from the viewport's top edge,
        // growing downwards as rows are added.
        contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0.5f, 1.0f};
        scroll->content = contentRect;
        for (int r = 0; r < rows; ++r) {
            // The half step puts each row in the middle of its 150-unit slot: row 0 at -75, row 1
            // at -225. A height of 140 leaves a gap of 10 between rows.
            GameObject* row = Place(world, content, "Row", {0, -kRow * (static_cast<float>(r) + 0.5f)}, {960, 140});
            auto* rowRect = row->GetComponent<LayoutRect>();
            rowRect->anchorMin = rowRect->anchorMax = {0.5f, 1.0f};
            Paint(row, ImageShape::ROUNDED_RECT, kGrey);
            for (int k = 0; k < 3; ++k) {
                GameObject* dot = Place(world, row, "Dot", {static_cast<float>(k) * 70.0f - 400.0f, 0.0f}, {56, 56});
                Paint(dot, k == 1 ? ImageShape::RING : ImageShape::CIRCLE, k == 0 ? kPink : kLightBlue);
            }
            for (int k = 0; k < 2; ++k) {
                GameObject* button =
                    Place(world, row, "Button", {static_cast<float>(k) * 220.0f + 150.0f, 0.0f}, {200, 64});
                Paint(button, ImageShape::ROUNDED_RECT, k == 0 ? kPink : kLightBlue);
                // Here the label is a child object, unlike in BuildScreen; the two extra objects
                // are needed to reach 10 per row.
                Write(Place(world, button, "Label", {0, 0}, {200, 64}), k == 0 ? "Oyna" : "Seviyeler", 36);
            }
            Write(Place(world, row, "Title", {-120.0f, 0.0f}, {260, 60}), "Satir " + std::to_string(r + 1), 40)->color =
                kDarkBlue;
            Paint(Place(world, row, "Tag", {440.0f, 40.0f}, {40, 40}), ImageShape::CIRCLE, kPink);
        }
        // Comes after the content is sized, attached and filled. Halfway leaves rows hidden on
        // both sides: 20 rows are 3000 units tall, the viewport shows 1200, and the 900 above it
        // are 6 rows, with 6 more below.
        scroll->SetNormalizedPosition(0.5f);
        world.ForEachObject([&](GameObject&) { ++count; });
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0 / 60.0);
            if (renderer) renderer->Render(world);
        }
    }
    World world;
    std::unique_ptr<Renderer> renderer;
    int count = 0;
};

void BM_ScrolledListFrame(benchmark::State& state) {
    ScrolledList list(static_cast<int>(state.range(0)));
    // Without a renderer both the loop and the "drawn" counter would go through a null pointer, so
    // the run ends here.
    if (!list.renderer) return state.SkipWithError("no headless renderer");
    for (auto _ : state) {
        list.world.Tick(1.0 / 60.0);
        list.renderer->Render(list.world);
    }
    state.counters["objects"] = list.count;
    state.counters["drawn"] = list.renderer->Stats().drawnObjects;
}
BENCHMARK(BM_ScrolledListFrame)->Unit(benchmark::kMillisecond)->Arg(200)->Arg(2000)->Arg(20000);

}  // namespace
