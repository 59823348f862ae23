/*
 * Plays one main sound, held in voice, and any number of overlapping one-shots, held in oneShots.
 * Starting a sound resumes the frame steps, in which OnFrame drops finished one-shots and passes
 * on volume changes; it pauses them again once all is silent. A negative voice means none.
 */
#include "engine/widgets/AudioPlayer.h"

#include <algorithm>

#include "engine/services/AudioDevice.h"

namespace qd {

void AudioPlayer::Play() {
    AudioDevice& device = AudioDevice::Get();
    if (voice >= 0) device.Stop(voice);
    voice = -1;
    if (!clip) return;  // nothing authored: silence, not an error
    voice = device.Play(clip, loop, EffectiveVolume());
    // Remembers how this voice was started, as loop may change while it plays.
    voiceLoops = loop;
    if (voice >= 0) ResumeFrameSteps();
}

void AudioPlayer::Stop() {
    if (voice >= 0) AudioDevice::Get().Stop(voice);
    voice = -1;
}

void AudioPlayer::PlayOneShot(const AudioClip& once) {
    if (!once) return;
    AudioDevice& device = AudioDevice::Get();
    // Finished voices are dropped here too, so the list stays short between frames.
    std::erase_if(oneShots, [&](int v) { return !device.IsPlaying(v); });
    int v = device.Play(once, false, EffectiveVolume());
    if (v >= 0 && device.IsPlaying(v)) {
        oneShots.push_back(v);
        ResumeFrameSteps();
    }
}

bool AudioPlayer::IsPlaying() const { return voice >= 0 && AudioDevice::Get().IsPlaying(voice); }

void AudioPlayer::OnActivate() {
    if (playOnActivate) Play();
}

void AudioPlayer::OnDeactivate() { StopLooping(); }

void AudioPlayer::OnDestroy() { StopLooping(); }

void AudioPlayer::OnFrame() {
    AudioDevice& device = AudioDevice::Get();
    std::erase_if(oneShots, [&](int v) { return !device.IsPlaying(v); });
    float wanted = EffectiveVolume();
    // The device is told only when the volume differs from the last one passed on.
    if (wanted != appliedVolume) {
        appliedVolume = wanted;
        if (voice >= 0) device.SetVolume(voice, wanted);
        for (int v : oneShots) device.SetVolume(v, wanted);
    }
    // Silent players (most buttons' most of the time) wait for their next sound outside the frame.
    if (oneShots.empty() && !(voice >= 0 && device.IsPlaying(voice))) PauseFrameSteps();
}

// Only a loop is cut off; a sound that ends by itself plays out after deactivation.
void AudioPlayer::StopLooping() {
    if (voice >= 0 && voiceLoops) Stop();
}

}  // namespace qd
