#include "engine/services/AudioDevice.h"

#include <SDL.h>
// Types and prototypes only on the desktop: the library is opened when sound is first asked for.
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/services/SharedLibrary.h"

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

// Each function is bound as the header declares it, so a call through a wrong prototype does not
// compile.
#define QD_MIXER_FUNCTIONS(X)                 \
    X(Mix_Init, Init)                         \
    X(Mix_Quit, Quit)                         \
    X(Mix_OpenAudio, OpenAudio)               \
    X(Mix_CloseAudio, CloseAudio)             \
    X(Mix_AllocateChannels, AllocateChannels) \
    X(Mix_GroupAvailable, GroupAvailable)     \
    X(Mix_LoadWAV, LoadWAV)                   \
    X(Mix_FreeChunk, FreeChunk)               \
    X(Mix_PlayChannel, PlayChannel)           \
    X(Mix_HaltChannel, HaltChannel)           \
    X(Mix_Playing, Playing)                   \
    X(Mix_Volume, Volume)                     \
    X(Mix_Pause, Pause)                       \
    X(Mix_Resume, Resume)

/// SDL_mixer's functions. On the desktop they come from the library opened when a device is first
/// asked for: linked, it and its decoders' libraries (fluidsynth and GLib among them) would be
/// loaded by every run, headless ones included, which never play a sound. The browser links its
/// static mixer.
struct MixerApi {
#define QD_MIXER_MEMBER(symbol, member) decltype(&::symbol) member = nullptr;
    QD_MIXER_FUNCTIONS(QD_MIXER_MEMBER)
#undef QD_MIXER_MEMBER

#ifdef __EMSCRIPTEN__
    MixerApi() {
#define QD_MIXER_LINKED(symbol, member) member = &::symbol;
        QD_MIXER_FUNCTIONS(QD_MIXER_LINKED)
#undef QD_MIXER_LINKED
    }
    bool Usable() const { return true; }
    std::string Problem() const { return {}; }
#else
    explicit MixerApi(const char* file) : library(file) {
#define QD_MIXER_BIND(symbol, member) library.Bind(member, #symbol);
        QD_MIXER_FUNCTIONS(QD_MIXER_BIND)
#undef QD_MIXER_BIND
    }
    bool Usable() const { return library.Usable(); }
    const std::string& Problem() const { return library.Problem(); }

    SharedLibrary library;
#endif
};

#undef QD_MIXER_FUNCTIONS

/// The mixer's functions from `file` (the browser's linked ones whatever it says), opened once per
/// process; null (logged) when they cannot all be had.
const MixerApi* LoadMixer(const std::string& file) {
    static std::map<std::string, std::unique_ptr<MixerApi>> opened;
    std::unique_ptr<MixerApi>& api = opened[file];
#ifdef __EMSCRIPTEN__
    if (!api) api = std::make_unique<MixerApi>();
#else
    if (!api) api = std::make_unique<MixerApi>(file.c_str());
#endif
    if (api->Usable()) return api.get();
    Log::Error("audio: the mixer's library cannot be used (" + api->Problem() + "); playing silently");
    return nullptr;
}

// Voices are mixer channels. A handle also carries the channel's generation, so a handle kept
// after its sound ended never stops or re-levels whatever plays on that channel next.
constexpr int kChannels = 32;

class SdlMixerDevice final : public AudioDevice {
public:
    explicit SdlMixerDevice(const MixerApi& api) : mix(api) { mix.AllocateChannels(kChannels); }

    ~SdlMixerDevice() override {
        // NOTE: when SDL was shut down first, the mixer cannot be closed any more; the process is
        // ending, so the chunks are left to it.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
        mix.HaltChannel(-1);
        for (auto& [path, chunk] : chunks) {
            if (chunk) mix.FreeChunk(chunk);
        }
        mix.CloseAudio();
        mix.Quit();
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
        int channel = mix.GroupAvailable(-1);
        if (channel < 0) {
            Log::Error("audio: every voice is busy; \"" + clip.path + "\" is not played");
            return -1;
        }
        mix.Volume(channel, ToMixer(volume));
        if (mix.PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Error("audio: cannot play \"" + clip.path + "\": " + Mix_GetError());
            return -1;
        }
        ++generation[channel];
        if (generation[channel] >= (1 << 24)) generation[channel] = 1;
        return generation[channel] * kChannels + channel;
    }

    void Stop(int voice) override {
        if (int channel = ChannelOf(voice); channel >= 0) mix.HaltChannel(channel);
    }

    bool IsPlaying(int voice) const override {
        int channel = ChannelOf(voice);
        return channel >= 0 && mix.Playing(channel) != 0;
    }

    void SetVolume(int voice, float volume) override {
        if (int channel = ChannelOf(voice); channel >= 0) mix.Volume(channel, ToMixer(volume));
    }

    void PauseAll(bool paused) override {
        if (paused)
            mix.Pause(-1);
        else
            mix.Resume(-1);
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
        } else if (chunk = mix.LoadWAV(file.string().c_str()); !chunk) {
            Log::Error("audio: cannot load \"" + file.string() + "\": " + Mix_GetError());
        }
        chunks[path] = chunk;
        return chunk;
    }

    /// The Ogg decoder, started when the first Ogg clip loads: a game of WAV clips alone never
    /// asks for it, so a build without one stays quiet.
    bool OggReady() {
        if (!oggTried) oggReady = (mix.Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
        oggTried = true;
        return oggReady;
    }

    const MixerApi& mix;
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

std::unique_ptr<AudioDevice> AudioDevice::OpenSdl(const std::string& mixerLibrary) {
    const MixerApi* api = LoadMixer(mixerLibrary);
    if (!api) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    if (api->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silently");
        api->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlMixerDevice>(*api);
}

const std::vector<PlayedSound>& AudioDevice::History() { return HistoryList(); }

void AudioDevice::ClearHistory() { HistoryList().clear(); }

void AudioDevice::Record(const AudioClip& clip, bool loop, float volume) {
    auto& history = HistoryList();
    if (history.size() >= kHistoryLimit) history.erase(history.begin(), history.begin() + kHistoryLimit / 2);
    history.push_back({clip.path, loop, !(volume > 0.0f)});
}

}  // namespace qd
