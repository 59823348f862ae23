/*
 * Gives a button, a pointer-click trigger or both on one object a click sound, and puts sound
 * effects under the stored sound choice. OnCreate settles which player to use and registers
 * listeners that lead to PlayClickSound. InstallSoundSwitch stands apart from the component: it
 * hands AudioPlayer a function instead of a value, so a choice changed later needs no second call.
 */
#include "settings/ButtonClickSound.h"

#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PointerClickTrigger.h"

namespace qd {

void InstallSoundSwitch() {
    AudioPlayer::SetEffectsSwitch([] { return Informations::SoundEffects(); });
}

void ButtonClickSound::Reflect(TypeBuilder<ButtonClickSound>& type) {
    type.Field("audioSource", &ButtonClickSound::audioSource).Field("ClickSound", &ButtonClickSound::ClickSound);
}

void ButtonClickSound::OnCreate() {
    if (!audioSource) audioSource = Owner().GetComponentInParent<AudioPlayer>();
    // The listeners are kept by the button and the trigger, so they capture a reference that is
    // tested at each press, not a bare this.
    Ref<ButtonClickSound> self = this;
    if (Button* button = Owner().GetComponent<Button>()) {
        button->AddListener([self] {
            if (self) self->PlayClickSound();
        });
    }
    if (PointerClickTrigger* trigger = Owner().GetComponent<PointerClickTrigger>()) {
        // A trigger has one listener slot: taking one that is in use would silently drop its owner's.
        if (trigger->listener) {
            LogError("OnCreate", "the pointer trigger's click already has a listener; no click sound hooked to it");
            return;
        }
        trigger->listener = [self] {
            if (self) self->PlayClickSound();
        };
    }
}

void ButtonClickSound::PlayClickSound() {
    AudioPlayer* player = audioSource.Get();
    if (!player) {
        LogError("PlayClickSound", "no AudioPlayer to play the click on");
        return;
    }
    player->PlayOneShot(ClickSound);
}

}  // namespace qd
