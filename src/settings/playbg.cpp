/*
 * Applies the stored music choice to its own object, at creation and again on each frame step.
 */
#include "settings/playbg.h"

#include "content/Constants.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Prefs.h"

namespace qd {

void playbg::Reflect(TypeBuilder<playbg>&) {}

void playbg::OnCreate() { OnFrame(); }

void playbg::OnFrame() {
    // Written just when the key is missing, so a stored 0 stays.
    if (!Prefs::HasKey(PrefKeys::PLAYBG)) Prefs::SetInt(PrefKeys::PLAYBG, 1);
    const int stored = Prefs::GetInt(PrefKeys::PLAYBG, 1);
    // Any other value changes nothing.
    if (stored == 1)
        Owner().SetActive(true);
    else if (stored == 0)
        Owner().SetActive(false);
}

}  // namespace qd
