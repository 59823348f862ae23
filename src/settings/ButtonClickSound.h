#pragma once
// Plays a click when its object's button (and/or pointer-click trigger) is pressed, muted at the
// press by the stored sound choice ("PlaySound": 1 unmutes, 0 mutes, anything else leaves it).
// The click is a one-shot, so quick presses overlap instead of cutting each other off.
//
// A pointer trigger whose click is already taken by something else is an authoring error: the
// hook stops there with an error (the button's hook, if any, is already in place).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"

namespace qd {

class AudioPlayer;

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
