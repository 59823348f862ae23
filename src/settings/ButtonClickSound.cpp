#include "settings/ButtonClickSound.h"

#include "content/Constants.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PointerClickTrigger.h"

namespace qd {

void ButtonClickSound::Reflect(TypeBuilder<ButtonClickSound>& type) {
    type.Field("audioSource", &ButtonClickSound::audioSource).Field("ClickSound", &ButtonClickSound::ClickSound);
}

void ButtonClickSound::OnCreate() {
    if (!audioSource) audioSource = Owner().GetComponentInParent<AudioPlayer>();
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
    // The stored choice is read at the press, not every frame: a menu of thousands of level
    // buttons would otherwise read the store thousands of times a frame for clicks nobody makes.
    const int stored = Prefs::GetInt(PrefKeys::PLAY_SOUND, 1);
    if (stored == 1)
        player->mute = false;
    else if (stored == 0)
        player->mute = true;
    player->PlayOneShot(ClickSound);
}

}  // namespace qd
