#pragma once
// An audio player on an object: one clip (music or an effect) that can loop, plus one-shots that
// may overlap. Muting silences what it plays without stopping it; `mute` and `volume` reach the
// sounding voices at the next frame step (a player steps only while something of it sounds). A
// looping clip sounds only while the player's object is on: it does not start on an object that is
// off, and stops when the object is switched off or destroyed; one-shots play out.
//
// The effects switch silences every player not marked `music`, the way a "sound" setting does:
// a question the game installs, asked at every play and every frame a player sounds, so a change
// reaches what is already sounding; unset, it answers yes. A silenced sound still plays, at volume
// 0 (so it is seen as muted). Music has no such switch here: it is switched by its object.

#include <functional>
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
    /// Not an effect: the effects switch leaves it alone.
    bool music = false;

    AudioPlayer() { PauseFrameSteps(); }  // nothing sounds yet: no frame step until something does

    /// Plays `clip` from its start (stopping what this player's clip was playing).
    void Play();
    void Stop();
    /// Plays `once` over whatever is playing; several may overlap.
    void PlayOneShot(const AudioClip& once);
    bool IsPlaying() const;

    /// Installs the effects switch (null: always on).
    static void SetEffectsSwitch(std::function<bool()> on);
    /// What the effects switch answers now; for sounds started without a player.
    static bool EffectsOn();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    float EffectiveVolume() const;
    void StopLooping();

    int voice = -1;
    bool voiceLoops = false;
    float appliedVolume = 1.0f;
    std::vector<int> oneShots;  // voices still sounding, so mute reaches them too
};

}  // namespace qd
