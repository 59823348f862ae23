#include "engine/services/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace qd {
namespace {

std::vector<PlayedSound>& HistoryList() {
    static std::vector<PlayedSound> history;
    return history;
}

// A long session plays a click per press; the history keeps the latest plays only.
constexpr std::size_t kHistoryLimit = 10000;

/// Nothing is heard: a looping voice "plays" until it is stopped; a one-shot is over at once,
/// because the silent device has no clock to time it by.
class SilentDevice final : public AudioDevice {
public:
    int Play(const AudioClip& clip, bool loop, float volume) override {
        if (!clip) {
            Log::Error("audio: Play without a clip");
            return -1;
        }
        Record(clip, loop, volume);
        int voice = nextVoice++;
        if (nextVoice < 0) nextVoice = 0;  // wrapped after two billion plays
        if (loop) looping.insert(voice);
        return voice;
    }
    void Stop(int voice) override { looping.erase(voice); }
    bool IsPlaying(int voice) const override { return looping.contains(voice); }
    void SetVolume(int, float) override {}
    void PauseAll(bool) override {}

private:
    std::set<int> looping;
    int nextVoice = 0;
};

// Voices are mixer channels. A handle also carries the channel's generation, so a handle kept
// after its sound ended never stops or re-levels whatever plays on that channel next.
constexpr int kChannels = 32;

class SdlMixerDevice final : public AudioDevice {
public:
    SdlMixerDevice() { Mix_AllocateChannels(kChannels); }

    ~SdlMixerDevice() override {
        // NOTE: when SDL was shut down first, the mixer cannot be closed any more; the process is
        // ending, so the chunks are left to it.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int Play(const AudioClip& clip, bool loop, float volume) override {
        if (!clip) {
            Log::Error("audio: Play without a clip");
            return -1;
        }
        Record(clip, loop, volume);
        Mix_Chunk* chunk = Load(clip.path);
        if (!chunk) return -1;
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            Log::Error("audio: every voice is busy; \"" + clip.path + "\" is not played");
            return -1;
        }
        Mix_Volume(channel, ToMixer(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Error("audio: cannot play \"" + clip.path + "\": " + Mix_GetError());
            return -1;
        }
        ++generation[channel];
        if (generation[channel] >= (1 << 24)) generation[channel] = 1;
        return generation[channel] * kChannels + channel;
    }

    void Stop(int voice) override {
        if (int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
    }

    bool IsPlaying(int voice) const override {
        int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

    void SetVolume(int voice, float volume) override {
        if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixer(volume));
    }

    void PauseAll(bool paused) override {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

private:
    static int ToMixer(float volume) {
        if (!(volume > 0.0f)) return 0;
        if (volume >= 1.0f) return MIX_MAX_VOLUME;
        return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
    }

    int ChannelOf(int voice) const {
        if (voice < 0) return -1;
        int channel = voice % kChannels;
        return generation[channel] == voice / kChannels ? channel : -1;
    }

    /// The clip's chunk, loaded once; a clip that failed is remembered so it is logged only once.
    Mix_Chunk* Load(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        std::filesystem::path file;
        for (const char* extension : {".wav", ".ogg"}) {
            std::filesystem::path candidate = Resources::Root() / (path + extension);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                file = candidate;
                break;
            }
        }
        if (file.empty()) {
            Log::Error("audio: no sound \"" + path + "\" (looked for .wav and .ogg under " +
                       Resources::Root().string() + ")");
        } else if (file.extension() == ".ogg" && !OggReady()) {
            Log::Error("audio: cannot load \"" + file.string() + "\": no Ogg codec (" + Mix_GetError() + ")");
        } else if (chunk = Mix_LoadWAV(file.string().c_str()); !chunk) {
            Log::Error("audio: cannot load \"" + file.string() + "\": " + Mix_GetError());
        }
        chunks[path] = chunk;
        return chunk;
    }

    /// The Ogg decoder, started when the first Ogg clip loads: a game of WAV clips alone never
    /// asks for it, so a build without one stays quiet.
    bool OggReady() {
        if (!oggTried) oggReady = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
        oggTried = true;
        return oggReady;
    }

    std::map<std::string, Mix_Chunk*> chunks;
    int generation[kChannels] = {};
    bool oggTried = false;
    bool oggReady = false;
};

std::unique_ptr<AudioDevice>& Installed() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

}  // namespace

AudioDevice& AudioDevice::Get() {
    static SilentDevice silent;
    if (auto& device = Installed()) return *device;
    return silent;
}

void AudioDevice::Install(std::unique_ptr<AudioDevice> device) { Installed() = std::move(device); }

std::unique_ptr<AudioDevice> AudioDevice::OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlMixerDevice>();
}

const std::vector<PlayedSound>& AudioDevice::History() { return HistoryList(); }

void AudioDevice::ClearHistory() { HistoryList().clear(); }

void AudioDevice::Record(const AudioClip& clip, bool loop, float volume) {
    auto& history = HistoryList();
    if (history.size() >= kHistoryLimit) history.erase(history.begin(), history.begin() + kHistoryLimit / 2);
    history.push_back({clip.path, loop, !(volume > 0.0f)});
}

}  // namespace qd
