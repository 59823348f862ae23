#pragma once
// Everything a run of the game needs, set up in one place for the window, the headless runner,
// the automation driver and the end-to-end tests: the assets folder, the preference store, the
// random seed, the registered component types and words, a World with its input router, and the
// start scene.
//
// NOTE: lifetime rule: the session owns the World and the InputRouter; renderers and drivers that
// refer to them must go first. The preference store it installs stays installed after it ends.

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

namespace qd {

class InputRouter;
class PreferenceStore;
class World;

class GameSession {
public:
    /// Sets everything up and loads `options.scene`; null with the reason (the loader's error for
    /// a broken scene) when the game cannot start. `executablePath` locates the default assets.
    /// `exitCode`, when given, receives the process exit code for a failure: 2 for a --prefs path
    /// that is not a save (a folder, a device, another program's file), else 1.
    /// `prepareStore`, when given, runs on the store once it is installed, before the scene reads it.
    static std::unique_ptr<GameSession> Start(const Options& options, const char* executablePath, std::string& error,
                                              int* exitCode = nullptr,
                                              const std::function<void(PreferenceStore&)>& prepareStore = {});

    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    World& GetWorld() { return *world; }
    InputRouter& Input() { return *input; }
    const Options& GetOptions() const { return options; }

private:
    explicit GameSession(const Options& options);

    Options options;
    std::unique_ptr<World> world;
    std::unique_ptr<InputRouter> input;
};

}  // namespace qd
