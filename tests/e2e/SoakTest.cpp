// A long random session through the driver (in-process, the same Driver class as --drive): taps,
// clicks on every button found, back keys, drags and big steps of simulated time, on a scene whose
// buttons show and hide a panel and instantiate and destroy a template with tweens and an
// animator. Nothing may keep growing: live objects, running tweens, the renderer's caches.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/TweenProperties.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A card of the list: it pulses, changes colour endlessly and leaves by itself after a while, so
// tweens, delayed calls and the animator all run on objects that get destroyed.
class SoakCard : public Component {
    QD_COMPONENT(SoakCard)
public:
    void Dismiss() { GetWorld().Destroy(&Owner()); }
    static void Reflect(TypeBuilder<SoakCard>& type) { type.Method("Dismiss", &SoakCard::Dismiss); }

protected:
    void OnStart() override {
        TweenEngine& tweens = GetWorld().Tweens();
        if (auto* rect = Owner().GetComponent<LayoutRect>()) tweens.Punch(*rect, kScale, Vec2{0.1f, 0.1f}, 0.5f);
        if (auto* image = Owner().GetComponent<Image>()) {
            tweens.To(*image, kImageColor, Color::FromRGBA8(41, 171, 226), 1.5f).SetLoops(-1, LoopType::YOYO);
        }
        tweens.DelayedCall(40.0f, [this] { Dismiss(); }).SetLink(*this);
    }
};

// The scene's buttons land here: spawn a card (the oldest goes beyond maxCards), clear them all,
// show or hide the panel. "back" removes the newest card.
class SoakSpawner : public Component {
    QD_COMPONENT(SoakSpawner)
public:
    TemplateRef card;
    Ref<GameObject> list;
    Ref<GameObject> panel;
    Ref<TextLabel> counter;
    int maxCards = 6;

    void Spawn() {
        std::vector<GameObject*> cards = Cards();
        if (static_cast<int>(cards.size()) >= maxCards) {
            GetWorld().Destroy(cards.front());
            cards.erase(cards.begin());
        }
        GameObject* c = SceneLoader::Instantiate(GetWorld(), card, list.Get());
        if (!c) return;
        ++spawned;
        c->GetComponent<LayoutRect>()->anchoredPosition.y = -20.0f - 220.0f * static_cast<float>(cards.size());
        // A new text every time: the renderer's text cache has to let old ones go.
        c->Find("Label")->GetComponent<TextLabel>()->text = "Card " + std::to_string(spawned);
        c->GetComponent<Animator>()->SetTrigger("pulse");
        if (counter) counter->text = "Spawned " + std::to_string(spawned);
    }
    void Clear() {
        for (GameObject* c : Cards()) GetWorld().Destroy(c);
    }
    void TogglePanel() {
        if (!panel) return;
        if (panel->ActiveSelf()) {
            panel->SetActive(false);
            return;
        }
        panel->SetActive(true);
        if (auto* group = panel->GetComponent<OpacityGroup>()) {
            group->alpha = 0;
            GetWorld().Tweens().To(*group, kOpacity, 1.0f, 0.3f);
        }
    }

    static void Reflect(TypeBuilder<SoakSpawner>& type) {
        type.Field("card", &SoakSpawner::card)
            .Field("list", &SoakSpawner::list)
            .Field("panel", &SoakSpawner::panel)
            .Field("counter", &SoakSpawner::counter)
            .Field("maxCards", &SoakSpawner::maxCards)
            .Method("Spawn", &SoakSpawner::Spawn)
            .Method("Clear", &SoakSpawner::Clear)
            .Method("TogglePanel", &SoakSpawner::TogglePanel);
    }

protected:
    void OnActivate() override {
        keys = KeyHandlers::Add(*this, [this](std::string_view key) {
            std::vector<GameObject*> cards = Cards();
            if (key != "back" || cards.empty()) return false;
            GetWorld().Destroy(cards.back());
            return true;
        });
    }
    void OnDeactivate() override { KeyHandlers::Remove(keys); }

private:
    std::vector<GameObject*> Cards() const {
        std::vector<GameObject*> out;
        if (!list) return out;
        for (std::size_t i = 0; i < list->ChildCount(); ++i) {
            if (list->Child(i)->IsAlive()) out.push_back(list->Child(i));
        }
        return out;
    }
    int spawned = 0;
    int keys = 0;
};

// While the panel shows, "back" closes it (before the spawner sees the key: newer handler).
class SoakBackCloser : public Component {
    QD_COMPONENT(SoakBackCloser)

protected:
    void OnActivate() override {
        keys = KeyHandlers::Add(*this, [this](std::string_view key) {
            if (key != "back") return false;
            Owner().SetActive(false);
            return true;
        });
    }
    void OnDeactivate() override { KeyHandlers::Remove(keys); }

private:
    int keys = 0;
};

/// An assets folder for the soak: the repository's fonts and words, the test's templates.
class SoakAssets {
public:
    SoakAssets() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("qd_soak_assets_" + std::to_string(rd()) + "_" + std::to_string(getpid()));
        fs::create_directories(root);
        fs::create_directory_symlink(fs::path(QD_TEST_ASSETS) / "fonts", root / "fonts");
        fs::create_directory_symlink(fs::path(QD_TEST_ASSETS) / "Words", root / "Words");
        fs::create_directory_symlink(fs::path(QD_TEST_DATA) / "scenes" / "templates", root / "templates");
    }
    ~SoakAssets() {
        std::error_code ec;
        fs::remove_all(root, ec);  // removes the links, not what they point at
    }
    fs::path root;
};

struct Sample {
    double time = 0;
    long long liveObjects = 0;
    long long tweens = 0;
    long long cachedTexts = 0;
    long long cachedSprites = 0;
};

TEST(SoakTest, LongRandomPlayKeepsObjectsTweensAndCachesBounded) {
    // Steps come in large chunks between actions, so even the sanitizer build plays the whole
    // span in well under a minute.
    const double kSimulatedSeconds = 10000.0;

    TypeRegistry::Register<SoakCard>();
    TypeRegistry::Register<SoakSpawner>();
    TypeRegistry::Register<SoakBackCloser>();
    SoakAssets assets;
    Options options = TestOptions(11, assets.root.string());
    options.mode = Options::Mode::DRIVE;
    options.scene = std::string(QD_TEST_DATA) + "/scenes/soak.json";
    options.width = 270;  // a small surface: the soak is about caches and objects, not pixels
    options.height = 480;
    std::string error;
    auto session = GameSession::Start(options, nullptr, error);
    ASSERT_TRUE(session) << error;
    Driver driver(*session, Driver::Echo::QUIET);

    std::vector<std::string> errors;
    auto ask = [&](const json& command) { return AskChecked(driver, command); };
    auto collectLog = [&] {
        const json log = ask({{"cmd", "log"}});
        for (const json& line : log["lines"]) {
            if (line["level"] == "error") errors.push_back(line["text"].get<std::string>());
        }
    };
    auto sample = [&] {
        const json r = ask({{"cmd", "render"}});
        EXPECT_EQ(r["ok"], true) << r;
        const json s = ask({{"cmd", "stats"}});
        return Sample{s["time"].get<double>(), s["liveObjects"].get<long long>(), s["tweens"].get<long long>(),
                      r.value("cachedTexts", 0LL), r.value("cachedSprites", 0LL)};
    };

    ask({{"cmd", "step"}, {"frames", 1}});
    const Sample baseline = sample();
    ASSERT_GT(baseline.cachedTexts, 0) << "the scene's labels were drawn";

    std::mt19937 rng(20240607);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Sample> samples;
    int actions = 0, clicked = 0, covered = 0, backs = 0;
    double time = 0;
    while (time < kSimulatedSeconds) {
        ++actions;
        const int roll = uniform(0, 99);
        if (roll < 30) {
            time = ask({{"cmd", "step"}, {"frames", uniform(1, 1500)}})["time"].get<double>();
        } else if (roll < 55) {
            json paths = ask({{"cmd", "find"}, {"component", "Button"}})["paths"];
            if (paths.empty()) continue;
            const json a =
                ask({{"cmd", "click"},
                     {"path", paths[static_cast<std::size_t>(uniform(0, static_cast<int>(paths.size()) - 1))]}});
            if (a["ok"] == true)
                ++clicked;
            else if (a["error"].get<std::string>().find("covered by") != std::string::npos)
                ++covered;
        } else if (roll < 75) {
            ask({{"cmd", "tap"}, {"x", uniform(0, 1080)}, {"y", uniform(0, 1920)}});
        } else if (roll < 83) {
            if (ask({{"cmd", "key"}, {"key", "escape"}})["handled"] == true) ++backs;
        } else if (roll < 89) {
            ask({{"cmd", "drag"},
                 {"x", uniform(100, 980)},
                 {"y", uniform(200, 1100)},
                 {"toX", uniform(100, 980)},
                 {"toY", uniform(200, 1100)}});
        } else {
            ask({{"cmd", "wheel"}, {"x", 540}, {"y", uniform(200, 1100)}, {"notches", uniform(-3, 3)}});
        }
        // A frame drawn after every action, as a window would: the caches see a long run of
        // frames, far beyond the age at which unused entries go.
        if (actions % 10 == 0)
            samples.push_back(sample());
        else
            ask({{"cmd", "render"}});
        if (actions % 200 == 0) collectLog();
    }
    collectLog();

    EXPECT_GT(clicked, 100) << "the buttons were played";
    EXPECT_GT(covered, 0) << "the panel covered buttons at times";
    EXPECT_GT(backs, 0);
    ASSERT_GT(samples.size(), 20u);

    // Whatever was reached in the first half bounds the second: growth would show as a climb.
    const std::size_t half = samples.size() / 2;
    auto peak = [&](std::size_t from, std::size_t to, long long Sample::*field) {
        long long m = 0;
        for (std::size_t i = from; i < to; ++i) m = std::max(m, samples[i].*field);
        return m;
    };
    for (auto [field, name] :
         {std::pair{&Sample::liveObjects, "live objects"}, std::pair{&Sample::tweens, "tweens"},
          std::pair{&Sample::cachedTexts, "cached texts"}, std::pair{&Sample::cachedSprites, "cached sprites"}}) {
        const long long first = peak(0, half, field), second = peak(half, samples.size(), field);
        EXPECT_LE(second, first + first / 10 + 2)
            << name << " kept growing: first half peak " << first << ", second " << second;
    }

    // Back to the opening state: exactly what was alive at the start is alive again, and once the
    // renderer has drawn that state long enough to evict, its caches hold what the start held.
    ask({{"cmd", "invoke"}, {"path", "/Soak Manager"}, {"component", "SoakSpawner"}, {"method", "Clear"}});
    ask({{"cmd", "invoke"},
         {"path", "/Canvas Manager"},
         {"component", "ChangeLanguage"},
         {"method", "ChangelanguagetoEnglish"}});
    if (ask({{"cmd", "get"}, {"path", "/Canvas/Panel"}})["active"] == true) {
        ask({{"cmd", "invoke"}, {"path", "/Soak Manager"}, {"component", "SoakSpawner"}, {"method", "TogglePanel"}});
    }
    ask({{"cmd", "step"}, {"frames", 60}});
    for (int i = 0; i < 200; ++i) ask({{"cmd", "render"}});
    const Sample end = sample();
    EXPECT_EQ(end.liveObjects, baseline.liveObjects);
    EXPECT_EQ(end.tweens, baseline.tweens);
    EXPECT_LE(end.cachedTexts, baseline.cachedTexts + 1);
    EXPECT_EQ(end.cachedSprites, baseline.cachedSprites);
    EXPECT_TRUE(errors.empty()) << errors.size()
                                << " error lines, the first: " << (errors.empty() ? std::string() : errors.front());

    std::printf("soak: %.0f simulated s, %d actions, %d clicks, %d covered, %d backs, peak objects %lld\n", time,
                actions, clicked, covered, backs, peak(0, samples.size(), &Sample::liveObjects));
}

}  // namespace
}  // namespace qd
