#pragma once
// The current-language switch: loads the saved choice at start, switches it from the two language
// buttons, saves it under "language", and tells the localization service every frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class ChangeLanguage : public Component {
    QD_COMPONENT(ChangeLanguage)
public:
    /// True for English, false for Turkish. The authored value holds until the start step.
    bool isEnglish = true;

    /// The one switch of the scene; absent until one is created (and after it is destroyed).
    static Ref<ChangeLanguage> ins;

    void ChangelanguagetoTurk();
    void ChangelanguagetoEnglish();

    static void Reflect(TypeBuilder<ChangeLanguage>& type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace qd
