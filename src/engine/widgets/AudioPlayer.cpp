/*
 * Plays an object's sounds through the audio device, holding one voice for the clip and a list of
 * voices for one-shots. Each sound starts at the volume EffectiveVolume gives, and OnFrame passes
 * later changes on to the voices. Starting a sound resumes the frame steps; OnFrame pauses them
 * again once nothing is sounding.
 */
#include "engine/widgets/AudioPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/services/AudioDevice.h"

namespace qd {
namespace {

std::function<bool()>& EffectsSwitch() {
    static std::function<bool()> on;
    return on;
}

}  // namespace

void AudioPlayer::SetEffectsSwitch(std::function<bool()> on) { EffectsSwitch() = std::move(on); }

bool AudioPlayer::EffectsOn() {
    const auto& on = EffectsSwitch();
    // Calling an empty std::function throws, so an unset switch is answered here without a call.
    return !on || on();
}

float AudioPlayer::EffectiveVolume() const {
    if (mute || (!music && !EffectsOn())) return 0.0f;
    return volume;
}

void AudioPlayer::Play() {
    AudioDevice& device = AudioDevice::Get();
    if (voice >= 0) device.Stop(voice);
    // Cleared before the early returns below, so a Play that starts nothing does not leave a
    // stopped voice's number behind.
    voice = -1;
    if (!clip) return;  // nothing authored: silence, not an error
    // A loop started on an object that is off would outlive every switch-off meant to stop it.
    if (loop && !Owner().ActiveInHierarchy()) return;
    voice = device.Play(clip, loop, EffectiveVolume());
    // Remembers how this voice was started, since `loop` may be changed while it sounds and
    // StopLooping needs the original answer.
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
    // The device is told only when the volume differs from the one last applied, not at every
    // step.
    if (wanted != appliedVolume) {
        appliedVolume = wanted;
        if (voice >= 0) device.SetVolume(voice, wanted);
        for (int v : oneShots) device.SetVolume(v, wanted);
    }
    // Silent players (most buttons' most of the time) wait for their next sound outside the frame.
    if (oneShots.empty() && !(voice >= 0 && device.IsPlaying(voice))) PauseFrameSteps();
}

void AudioPlayer::StopLooping() {
    // A clip started without looping is left to play out, as one-shots are.
    if (voice >= 0 && voiceLoops) Stop();
}

}  // namespace qd
