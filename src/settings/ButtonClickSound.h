#pragma once
// Plays a click when its object's button (and/or pointer-click trigger) is pressed. The click is
// a one-shot, so quick presses overlap instead of cutting each other off. It leaves its player's
// mute alone: the sound choice silences it with every other effect (InstallSoundSwitch), so a
// player it shares with a popup's close sound is not muted or unmuted by a press.
//
// A pointer trigger whose click is already taken by something else is an authoring error: the
// hook stops there with an error (the button's hook, if any, is already in place).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"

namespace qd {

class AudioPlayer;

/// Puts every sound effect (all players but the music) under the stored sound choice
/// (Informations::SoundEffects), read whenever a sound starts or sounds on.
void InstallSoundSwitch();

class ButtonClickSound : public Component {
    QD_COMPONENT(ButtonClickSound)
public:
    /// Plays the click; unless authored, the player on this object or the nearest one above it
    /// (a list of thousands of buttons shares its popup's).
    Ref<AudioPlayer> audioSource;
    AudioClip ClickSound;

    static void Reflect(TypeBuilder<ButtonClickSound>& type);

    void OnCreate() override;

private:
    void PlayClickSound();
};

}  // namespace qd
