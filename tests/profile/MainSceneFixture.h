#pragma once
// The whole main scene in a World, as the game starts it, for the profile and settings tests: the
// registered types and words, the real assets, a preference store (in memory, or a file so that a
// test can restart the game on it), the silent audio device, recorded device requests and a
// scripted file picker. Time goes in 1/60 s frames; each frame also pumps the file picker, as the
// app's input phase does.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "GameTypes.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Device.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/Button.h"

namespace qd::scenetest {

constexpr double kFrame = 1.0 / 60.0;

class MainSceneTest : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (RegisterGameTypes(), true);
        (void)registered;
        Resources::SetRoot(QD_TEST_ASSETS);
        Resources::ClearCache();
        SceneLoader::ClearCache();
        AudioDevice::Install(nullptr);
        AudioDevice::ClearHistory();
        Device::SetLive(false);
        Device::ClearHistory();
        FilePicker::Install(nullptr);
        Localization::Reset();
        RegisterGameWords();
        Prefs::Install(PreferenceStore::OpenInMemory());
    }
    void TearDown() override {
        world.reset();
        FilePicker::Install(nullptr);
        Prefs::Install(PreferenceStore::OpenInMemory());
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
        if (!prefsFile.empty()) Prefs::Install(PreferenceStore::Open(prefsFile));
        Start();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            FilePicker::PumpInstalled();
            world->Tick(kFrame);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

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

    std::unique_ptr<World> world;
    std::filesystem::path prefsFile;
};

}  // namespace qd::scenetest
