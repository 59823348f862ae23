#pragma once
// The line at the top of the screen that tells the player when progress is not being kept: the
// save could not be written (a full disk, a read-only file, a save location refused at start), or
// a damaged save was moved aside (with where the copy is). It also retries unsaved writes, so
// progress reaches the disk as soon as it can; once it has, the notice goes.
//
// The damaged-save line stays for kDamagedSeconds (or until dismissed); the cannot-save line stays
// as long as it holds. The notice never takes a tap: it lies over the answer buttons' screen too.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class SaveNotice : public Component {
    QD_COMPONENT(SaveNotice)
public:
    static constexpr float kCheckSeconds = 1.0f;
    static constexpr float kDamagedSeconds = 15.0f;

    /// What is shown while there is something to say, and its text.
    Ref<GameObject> panel;
    Ref<TextLabel> label;

    /// Hides the damaged-save line.
    void OnClickDismiss();
    /// Retries unsaved writes and brings the notice up to date.
    void Check();
    /// The text shown now; empty when there is nothing to say.
    const std::string& Shown() const { return shown; }

    static void Reflect(TypeBuilder<SaveNotice>& type);

protected:
    void OnStart() override;

private:
    void Loop();

    std::string shown;
    bool damagedDismissed = false;
    float elapsed = 0.0f;
};

}  // namespace qd
