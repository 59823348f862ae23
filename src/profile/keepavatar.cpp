/*
 * Puts the saved picture and name on a screen that only displays them: OnActivate loads both, and
 * OnFrame keeps the name current through the version it carries from call to call.
 */
#include "profile/keepavatar.h"

#include "content/Constants.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/TextLabel.h"
#include "profile/SavedName.h"
#include "profile/SavedPicture.h"

namespace qd {

void keepavatar::Reflect(TypeBuilder<keepavatar>& type) {
    type.Field("avatar", &keepavatar::avatar).Field("nameLabel", &keepavatar::nameLabel);
}

void keepavatar::OnActivate() {
    std::string error;
    std::size_t bytes = 0;
    if (auto picture = SavedPicture::Load(error, &bytes)) {
        LogInfo("Unique Byte " + std::to_string(bytes) + " of the saved picture");
        if (avatar) avatar->SetPicture(picture);
    } else if (!error.empty()) {
        LogError("OnActivate", error);
    }
    // Forgets the version from an earlier showing, so the refresh below starts as it would for a
    // new component.
    nameVersion = ~std::uint64_t{0};
    if (nameLabel) SavedName::Refresh(*nameLabel, nameVersion);
}

void keepavatar::OnFrame() {
    // Only the language can change the shown "Guest"; a saved name arrives through the editor.
    if (nameLabel) SavedName::Refresh(*nameLabel, nameVersion);
}

}  // namespace qd
