#pragma once
// An audio player on an object: one clip (music or an effect) that can loop, plus one-shots that
// may overlap. Muting silences what it plays without stopping it; `mute` and `volume` reach the
// sounding voices at the next frame step (a player steps only while something of it sounds). A looping clip stops when the player's object is
// switched off or destroyed; one-shots play out.

#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/AssetRefs.h"

namespace qd {

class AudioPlayer : public Component {
    QD_COMPONENT(AudioPlayer)
public:
    AudioClip clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    bool playOnActivate = false;

    AudioPlayer() { PauseFrameSteps(); }  // nothing sounds yet: no frame step until something does

    /// Plays `clip` from its start (stopping what this player's clip was playing).
    void Play();
    void Stop();
    /// Plays `once` over whatever is playing; several may overlap.
    void PlayOneShot(const AudioClip& once);
    bool IsPlaying() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    void StopLooping();

    int voice = -1;
    bool voiceLoops = false;
    float appliedVolume = 1.0f;
    std::vector<int> oneShots;  // voices still sounding, so mute reaches them too
};

}  // namespace qd
