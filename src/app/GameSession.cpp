#include "app/GameSession.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "GameTypes.h"
#include "content/WordIDs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/BackgroundWork.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool UseAssets(const Options& options, const char* executablePath, std::string& error) {
    if (options.assets.empty()) {
        Resources::UseDefaultRoot(executablePath);
    } else {
        std::error_code ec;
        if (!fs::is_directory(options.assets, ec)) {
            error = "assets folder not found: " + options.assets;
            return false;
        }
        Resources::SetRoot(fs::absolute(options.assets, ec));
    }
    // A second session in the same process (tests) may use another folder: nothing cached from
    // the last one may leak into this one.
    Resources::ClearCache();
    SceneLoader::ClearCache();
    return true;
}

void RegisterTypesOnce() {
    // Registration is process-wide and the same every time; once is enough.
    static const bool registered = [] {
        RegisterGameTypes();
        return true;
    }();
    (void)registered;
}

bool LoadStartScene(World& world, const std::string& scene, std::string& error) {
    // A scene outside the assets folder (a test's, a level being authored) is given as a file.
    if (EndsWith(scene, ".json")) {
        std::string readError;
        auto text = Resources::LoadTextFile(scene, readError);
        if (!text) {
            error = scene + ": " + readError;
            return false;
        }
        return SceneLoader::LoadSceneText(world, text->text, scene, error);
    }
    return SceneLoader::LoadScene(world, scene, error);
}

}  // namespace

GameSession::GameSession(const Options& opts)
    : options(opts), world(std::make_unique<World>()), input(std::make_unique<InputRouter>(*world)) {}

GameSession::~GameSession() {
    // The world's objects may still reach the router through the input phase while they go.
    if (world) world->SetInputPhase({});
    world.reset();
    input.reset();
}

std::unique_ptr<GameSession> GameSession::Start(const Options& options, const char* executablePath, std::string& error,
                                                int* exitCode,
                                                const std::function<void(PreferenceStore&)>& prepareStore) {
    if (exitCode != nullptr) *exitCode = 1;
    if (!UseAssets(options, executablePath, error)) return nullptr;
    // The last session's store goes first: it holds the lock on its save, which may be this one.
    Prefs::Install(nullptr);
    auto store = options.prefs.empty()
                     ? PreferenceStore::Open(PreferenceStore::DefaultPath(), PreferenceStore::Location::GAME_OWN)
                     : PreferenceStore::Open(fs::path(options.prefs));
    const PreferenceHealth health = store->Health();
    if (health.heldByAnother) {
        error = "the game is already running on this save (" + options.prefs + "); close it first";
        if (options.prefs.empty()) error = "the game is already running; close it first";
        return nullptr;
    }
    if (!health.refused.empty() && !options.prefs.empty()) {
        // A path the player typed: better stop than play on a save that is silently not kept.
        error = "--prefs " + options.prefs + ": " + health.refused + "; give a save file (or :memory:)";
        if (exitCode != nullptr) *exitCode = 2;
        return nullptr;
    }
    Prefs::Install(std::move(store));
    if (prepareStore) prepareStore(Prefs::Store());
    if (options.seed) Random::Seed(*options.seed);
    // A clock set by an earlier session (the driver's "clock") does not carry over.
    WallClock::UseSystem();
    RegisterTypesOnce();
    Localization::Reset();
    RegisterGameWords();

    std::unique_ptr<GameSession> session(new GameSession(options));
    InputRouter* input = session->input.get();
    // Headless and the driver step frames and expect the same frame on every run: background work
    // (a picked picture's decode) is waited for at the next frame. The window lets it take its time.
    BackgroundWork::WaitInPump(true);
    // A file pick answers in the input phase too, so its callback lands at a defined point; work
    // started in a frame finishes, at the earliest, in the next.
    session->world->SetInputPhase([input] {
        BackgroundWork::Pump();
        input->Process();
        FilePicker::PumpInstalled();
    });
    // The shape --size asks for, before anything is made: a renderer fits it again to its output.
    session->world->SetCanvasSize(CanvasSizeFor(options.width, options.height));
    std::string loadError;
    if (!LoadStartScene(*session->world, options.scene, loadError)) {
        error = "cannot start: " + loadError;
        return nullptr;
    }
    return session;
}

}  // namespace qd
