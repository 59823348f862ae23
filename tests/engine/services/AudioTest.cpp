// Audio players on the silent device (and a recording one for volumes), and the SDL_mixer device
// on SDL's dummy output, which mixes for real without a sound card.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/AudioPlayer.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Exercises audio playback at two levels: players in a world, checked through what they ask of a
// device, and the SDL device called directly. Player calls go to the device installed in
// AudioDevice, and each play lands in a history shared by the whole process, which the tests read
// back as strings. A fixture owns the cleanup: it removes the installed device and empties that
// history, so no test sees another's sounds. Tests that need volumes or voice numbers install a
// recording device before the first play, while the SDL tests open theirs in SetUp.
const AudioClip kMusic{"sounds/music"};
const AudioClip kClick{"sounds/click"};

/// Plays every clip "forever" until stopped and keeps the volume each voice was last given.
class RecordingDevice final : public AudioDevice {
public:
    // Voices are numbered from 0 in play order and never reused, so a test can name a sound by
    // counting plays. The call to Record is what makes these plays show up in the history that
    // Played() reads.
    int Play(const AudioClip& clip, bool loop, float volume) override {
        Record(clip, loop);
        volumes[next] = volume;
        playing[next] = true;
        return next++;
    }
    void Stop(int voice) override { playing[voice] = false; }
    // The contains check comes first because at() throws for a voice that was never played, such
    // as -1.
    bool IsPlaying(int voice) const override { return playing.contains(voice) && playing.at(voice); }
    void SetVolume(int voice, float volume) override { volumes[voice] = volume; }
    void PauseAll(bool) override {}

    std::map<int, float> volumes;
    std::map<int, bool> playing;
    int next = 0;
};

class AudioTest : public WorldTest {
protected:
    // The test's own device goes before the world does.
    void TearDown() override {
        AudioDevice::Install(nullptr);
        // The history outlives the fixture; left in place, its entries would lead the next test's
        // Played() list.
        AudioDevice::ClearHistory();
    }
    AudioPlayer& MakePlayer(AudioClip clip, bool loop, GameObject* parent = nullptr) {
        auto* player = world.CreateObject("player", parent)->AddComponent<AudioPlayer>();
        player->clip = std::move(clip);
        player->loop = loop;
        return *player;
    }
    // One string per play, oldest first, with " loop" added for looping plays: a looping music
    // clip reads "sounds/music loop", a one-shot just "sounds/click".
    static std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : AudioDevice::History()) out.push_back(p.clip + (p.loop ? " loop" : ""));
        return out;
    }
};

TEST_F(AudioTest, PlayRestartsTheClipAndOneShotsOverlapIt) {
    AudioPlayer& music = MakePlayer(kMusic, true);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    music.PlayOneShot(kClick);
    music.PlayOneShot(kClick);
    EXPECT_TRUE(music.IsPlaying()) << "one-shots play over the clip";
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    // The restart counts as a play of its own, hence the fourth entry. The clicks carry no " loop"
    // although their player has loop set: a one-shot ignores it.
    EXPECT_EQ(Played(),
              (std::vector<std::string>{"sounds/music loop", "sounds/click", "sounds/click", "sounds/music loop"}));

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.Stop();  // stopping twice is harmless
}

TEST_F(AudioTest, NothingAuthoredPlaysNothingQuietly) {
    LogCapture log;
    AudioPlayer& player = MakePlayer({}, false);
    player.Play();
    player.PlayOneShot({});
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(AudioDevice::History().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioTest, PlayOnActivateAndLoopsStopWhenSwitchedOffOrDestroyed) {
    // Install takes ownership, so this raw pointer is only a view for the checks and is good until
    // TearDown installs nullptr.
    auto* device = new RecordingDevice;
    AudioDevice::Install(std::unique_ptr<AudioDevice>(device));
    GameObject* holder = world.CreateObject("holder");
    // Switched off before the players are added, so that clip, loop and playOnActivate are all set
    // by the time activation reads them.
    holder->SetActive(false);
    AudioPlayer& music = MakePlayer(kMusic, true, holder);
    music.playOnActivate = true;
    AudioPlayer& effect = MakePlayer(kClick, false, holder);
    effect.playOnActivate = true;
    EXPECT_TRUE(AudioDevice::History().empty());

    holder->SetActive(true);
    EXPECT_EQ(Played(), (std::vector<std::string>{"sounds/music loop", "sounds/click"}));
    // This device never ends a sound by itself, so the effect still playing below means nobody
    // called Stop on its voice.
    holder->SetActive(false);
    EXPECT_FALSE(music.IsPlaying()) << "a looping clip does not go on under a switched-off object";
    EXPECT_TRUE(effect.IsPlaying()) << "a clip that ends by itself plays out";

    holder->SetActive(true);  // voice 2: the music again
    ASSERT_TRUE(music.IsPlaying());
    world.Destroy(holder);
    // Asks the device by number, since the player is destroyed along with its holder. The first
    // activation took voices 0 and 1, so the second gave the music 2.
    EXPECT_FALSE(device->IsPlaying(2));
}

TEST_F(AudioTest, MuteAndVolumeReachEverySoundingVoiceAtTheNextFrame) {
    auto* device = new RecordingDevice;
    AudioDevice::Install(std::unique_ptr<AudioDevice>(device));
    AudioPlayer& player = MakePlayer(kMusic, true);
    player.volume = 0.8f;
    player.Play();               // voice 0
    player.PlayOneShot(kClick);  // voice 1, still sounding on this device
    EXPECT_FLOAT_EQ(device->volumes[0], 0.8f);

    player.mute = true;
    EXPECT_FLOAT_EQ(device->volumes[0], 0.8f) << "applied by the frame step, not by the assignment";
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(device->volumes[0], 0.0f);
    EXPECT_FLOAT_EQ(device->volumes[1], 0.0f);
    EXPECT_TRUE(player.IsPlaying()) << "muting silences without stopping";

    player.PlayOneShot(kClick);  // voice 2 starts silent while muted
    EXPECT_FLOAT_EQ(device->volumes[2], 0.0f);

    player.mute = false;
    world.Tick(kFrame);
    // Muting left the volume field at 0.8, so unmuting has a level to go back to. Voice 2, started
    // at 0, rises to it as well: one-shots follow the player's volume, not just its main clip.
    EXPECT_FLOAT_EQ(device->volumes[0], 0.8f);
    EXPECT_FLOAT_EQ(device->volumes[2], 0.8f);
}

TEST_F(AudioTest, APlayerSilentForFramesStillMutesItsNextSound) {
    auto* device = new RecordingDevice;
    AudioDevice::Install(std::unique_ptr<AudioDevice>(device));
    AudioPlayer& player = MakePlayer(kClick, false);
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);  // nothing sounding: it waits outside the frame
    player.PlayOneShot(kClick);
    // Set after the play, so the voice began at full volume and only a frame step can bring it to
    // 0.
    player.mute = true;
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(device->volumes[0], 0.0f) << "the sound woke the frame step that mutes it";
}

TEST_F(AudioTest, WithoutTheMixerLibraryThereIsNoDeviceAndTheLogSaysWhy) {
    LogCapture log;
    EXPECT_FALSE(AudioDevice::OpenSdl("libqd-no-such-mixer.so.0"));
    EXPECT_TRUE(log.HasError("libqd-no-such-mixer.so.0"));
}

// The real mixer on SDL's dummy output: clips load from the assets, voices are channels.
class SdlAudioTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Must precede OpenSdl, because SDL picks its driver from the environment when audio is
        // initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::SetRoot(QD_TEST_ASSETS);
        auto device = AudioDevice::OpenSdl();
        if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";
        AudioDevice::Install(std::move(device));
    }
    void TearDown() override {
        // The base class lets go of the device first; then the asset root is put back, since a
        // test may have pointed it at a folder of its own.
        AudioTest::TearDown();
        Resources::SetRoot(QD_TEST_ASSETS);
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlAudioTest, PlaysClipsFromTheAssetsAndStaleHandlesTouchNothing) {
    AudioDevice& device = AudioDevice::Get();
    int first = device.Play(kMusic, true, 1.0f);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(device.IsPlaying(first));
    device.Stop(first);
    EXPECT_FALSE(device.IsPlaying(first));

    int second = device.Play(kMusic, true, 0.5f);
    ASSERT_GE(second, 0);
    // Handles stay distinct even when the second sound reuses the freed channel, which is how a
    // stale one can be told apart.
    EXPECT_NE(second, first);
    device.Stop(first);  // a handle kept after its sound ended
    device.SetVolume(first, 0.0f);
    EXPECT_TRUE(device.IsPlaying(second)) << "an old handle must not stop the channel's new sound";
    EXPECT_FALSE(device.IsPlaying(-1));

    // Voices overlap up to the channel count, and then refuse instead of cutting one off.
    LogCapture log;
    // Starts at 1 because the second sound is still playing: 31 more plays make 32, and the next
    // returns -1. The limit of 100 ends the loop if the device never refuses.
    int voices = 1;
    while (device.Play(kMusic, true, 1.0f) >= 0 && voices < 100) ++voices;
    EXPECT_EQ(voices, 32);
    EXPECT_TRUE(log.HasError("every voice is busy"));
}

TEST_F(SdlAudioTest, EverySoundInTheAssetsPlaysWhateverItsFormat) {
    // scripts/make-sounds keeps each clip as WAV or Ogg Vorbis, whichever is smaller.
    std::set<std::string> formats;
    LogCapture log;
    AudioDevice& device = AudioDevice::Get();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QD_TEST_ASSETS) / "sounds")) {
        // Clips are named without extension, so the device itself has to find the .wav or .ogg.
        std::string clip = "sounds/" + entry.path().stem().string();
        formats.insert(entry.path().extension().string());
        int voice = device.Play({clip}, false, 1.0f);
        EXPECT_GE(voice, 0) << clip;
        EXPECT_TRUE(device.IsPlaying(voice)) << clip << " decoded to nothing";
    }
    // Makes sure both decoders were really exercised; a folder holding a single format would fail
    // here.
    EXPECT_EQ(formats, (std::set<std::string>{".ogg", ".wav"}));
    EXPECT_FALSE(log.HasError()) << log.Lines().front().text;
}

TEST_F(SdlAudioTest, MissingAndBrokenClipsAreLoggedOnceAndNeverFatal) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(testing::TempDir()) / ("qd-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    // Starts like a WAV file but holds no valid audio, so it is found and then fails to load. The
    // temporary stream closes at the end of this statement, so the bytes are written before Play
    // looks.
    std::ofstream(root / "sounds/broken.wav", std::ios::binary) << "RIFF....WAVEnot really";
    Resources::SetRoot(root);

    LogCapture log;
    AudioDevice& device = AudioDevice::Get();
    EXPECT_EQ(device.Play({"sounds/none"}, false, 1.0f), -1);
    EXPECT_TRUE(log.HasError("no sound \"sounds/none\""));
    EXPECT_EQ(device.Play({"sounds/broken"}, false, 1.0f), -1);
    EXPECT_TRUE(log.HasError("cannot load"));
    // Counts lines because HasError would still match the first failure's message.
    std::size_t errors = log.Lines().size();
    EXPECT_EQ(device.Play({"sounds/broken"}, false, 1.0f), -1);
    EXPECT_EQ(log.Lines().size(), errors) << "a failed clip is remembered, not retried every play";

    EXPECT_EQ(AudioDevice::History().size(), 3u) << "the history has every play, heard or not";
    fs::remove_all(root);
}

}  // namespace
}  // namespace qd
