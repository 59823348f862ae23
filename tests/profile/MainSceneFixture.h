#pragma once
// The whole main scene in a World, as the game starts it, for the profile and settings tests, on
// the shared process state (support/WorldTest.h): the preference store in memory, or in a file so
// that a test can restart the game on it. Each frame also pumps the file picker, as the app's
// input phase does.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/services/BackgroundWork.h"
#include "engine/services/FilePicker.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/Button.h"
#include "support/WorldTest.h"

namespace qd::scenetest {

class MainSceneTest : public testing::Test {
protected:
    void SetUp() override { BackgroundWork::WaitInPump(true); }
    void TearDown() override {
        world.reset();
        std::error_code ec;
        if (!prefsFile.empty()) std::filesystem::remove_all(prefsFile.parent_path(), ec);
    }

    /// Keeps the preferences in a file from now on, so that Restart() reads them back.
    void UseFilePrefs() {
        std::random_device rd;
        auto dir = std::filesystem::temp_directory_path() / ("qd_profile_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        prefsFile = dir / "prefs.sqlite3";
        Prefs::Install(PreferenceStore::Open(prefsFile));
    }

    /// Loads the main scene into a fresh World (the previous one goes first).
    void Start() {
        world.reset();
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadScene(*world, "scenes/main", error)) << error;
        Frames(1);
    }
    /// Ends the run and starts the game again on the same saved preferences.
    void Restart() {
        world.reset();
        if (!prefsFile.empty()) {
            // The running game holds its save's lock: let it go first, as a quitting game does.
            Prefs::Install(PreferenceStore::OpenInMemory());
            Prefs::Install(PreferenceStore::Open(prefsFile));
        }
        Start();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            BackgroundWork::Pump();
            FilePicker::PumpInstalled();
            world->Tick(kFrame);
        }
    }
    void Seconds(double s) { Frames(FramesIn(s)); }

    GameObject& At(const std::string& path) {
        GameObject* o = world->Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = At(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " has no " + std::string(T::kTypeName));
        return *c;
    }
    /// Presses the button at `path` as a player would (it must be pressable).
    void Press(const std::string& path) {
        Button& b = Get<Button>(path);
        ASSERT_TRUE(b.IsInteractable()) << path;
        b.Click();
    }
    /// Lets the menu finish its entrance, then opens the popup behind `button` and lets it slide in.
    void OpenFromMenu(const std::string& button) {
        Seconds(3.5);
        Press("/Main Canvas/Buttons/" + button);
        Seconds(0.6);
    }

    ProcessState state;  // before the world: reset before it is made and after it is gone
    std::unique_ptr<World> world;
    std::filesystem::path prefsFile;
};

}  // namespace qd::scenetest
