#pragma once
// Where sound goes. The window's app installs the SDL_mixer device; without a sound device (CI,
// headless) the silent device serves, which plays nothing but keeps the same bookkeeping, so tests
// can see what would have been heard.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AssetRefs.h"

namespace qd {

struct PlayedSound {
    std::string clip;
    bool loop = false;
    bool muted = false;  ///< started silent (a muted player); a later unmute is not recorded
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Starts a clip; returns a voice handle (>= 0), or -1 when it cannot play (logged).
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    /// Pauses or resumes everything (the window went to the background or came back).
    virtual void PauseAll(bool paused) = 0;

    /// The device in use; the silent one until another is installed.
    static AudioDevice& Get();
    static void Install(std::unique_ptr<AudioDevice> device);
    /// Opens the SDL_mixer device, or returns null (logged) when there is no sound device or the
    /// mixer's library (`mixerLibrary`, opened now rather than at start-up) cannot be used.
    static std::unique_ptr<AudioDevice> OpenSdl(const std::string& mixerLibrary = "libSDL2_mixer-2.0.so.0");

    /// Every Play since the last ClearHistory (the latest 10000 at most), whichever device is installed.
    static const std::vector<PlayedSound>& History();
    static void ClearHistory();

protected:
    static void Record(const AudioClip& clip, bool loop, float volume = 1.0f);
};

}  // namespace qd
