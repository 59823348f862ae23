// Scene text of any shape: the loader either builds it or reports a clean error, never crashes,
// and a failed load leaves nothing in the world. What loads is clicked, animated and ticked a few
// frames so the widgets run on whatever the file gave them.
//
// A small asset folder (templates that nest, a template cycle, a sound, a sprite) is written at
// start, so template instances, overrides and asset references are reachable from the seeds.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/EngineTypes.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PointerClickTrigger.h"

namespace {

namespace fs = std::filesystem;

void WriteAsset(const fs::path& root, const std::string& rel, std::string_view text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
}

void MakeAssets() {
    fs::path root = fs::temp_directory_path() / ("qd-fuzz-scenes-" + std::to_string(::getpid()));
    WriteAsset(root, "templates/Card.json", R"({"name": "Card", "rect": {"size": [300, 400]},
      "components": [{"type": "Image", "shape": "ROUNDED_RECT", "cornerRadius": 20},
                     {"type": "Button", "onClick": [{"target": "Sound", "component": "AudioPlayer", "method": "Play"}]},
                     {"type": "Animator", "clips": {"pop": {"tracks": [
                        {"path": "Label", "property": "scale", "keys": [[0, 0, 0], [0.2, 1, 1]]}]}}}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "?"}]},
                   {"name": "Sound", "components": [{"type": "AudioPlayer", "clip": "sounds/click"}]}]})");
    WriteAsset(root, "templates/Deck.json", R"({"name": "Deck", "children": [
      {"template": "templates/Card", "name": "First"},
      {"template": "templates/Card", "name": "Second",
       "overrides": [{"path": "Label", "component": "Text", "fields": {"text": "B"}}]}]})");
    WriteAsset(root, "templates/Loop.json", R"({"name": "Loop", "children": [{"template": "templates/Loop"}]})");
    WriteAsset(root, "templates/Broken.json", R"({"name": )");
    WriteAsset(root, "sounds/click.wav", "");
    WriteAsset(root, "sprites/heart.png", "");
    qd::Resources::SetRoot(root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qd::Log::SetSink([](const qd::LogLine&) {});
    MakeAssets();
    qd::RegisterEngineTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t liveBefore = qd::Object::LiveCount();
    {
        qd::World world;
        std::string error;
        bool loaded = qd::SceneLoader::LoadSceneText(world, text, "scenes/fuzz.json", error);
        // QD_FUZZ_VERBOSE=1 tells whether each input loaded, for checking seeds.
        static const bool verbose = std::getenv("QD_FUZZ_VERBOSE") != nullptr;
        if (verbose) std::cerr << (loaded ? "loaded" : error) << "\n";
        if (!loaded) {
            if (error.empty() || !world.Roots().empty()) std::abort();
        } else {
            world.ForEachObject([](qd::GameObject& o) {
                if (auto* button = o.GetComponent<qd::Button>()) button->Click();
                if (auto* trigger = o.GetComponent<qd::PointerClickTrigger>()) trigger->Click();
                if (auto* animator = o.GetComponent<qd::Animator>()) {
                    if (!animator->clips.empty()) animator->SetTrigger(animator->clips.begin()->first);
                }
            });
            for (int frame = 0; frame < 3; ++frame) world.Tick(1.0 / 60.0);
        }
    }
    if (qd::Object::LiveCount() != liveBefore) std::abort();  // everything went with the world
    qd::AudioDevice::ClearHistory();
    return 0;
}
