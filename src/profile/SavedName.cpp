/*
 * Chooses between the stored name and the guest word, and rewrites a label only when the version
 * number has moved.
 */
#include "profile/SavedName.h"

#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

std::string SavedName::Shown() {
    if (auto name = Informations::PlayerName()) return std::move(*name);
    return Localization::Text(static_cast<int>(WordIDs::guest));
}

void SavedName::Refresh(TextLabel& label, std::uint64_t& version) {
    // Only this number is compared, so a changed name reaches the label once the version changes
    // too.
    if (version == Localization::Version()) return;
    version = Localization::Version();
    label.text = Shown();
}

}  // namespace qd
