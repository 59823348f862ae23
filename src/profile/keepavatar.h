#pragma once
// Shows the saved profile picture (and, when given a label, the saved name) on another screen,
// rebuilt from the preference store each time it becomes active. Nothing saved, or a saved
// picture that cannot be used (logged), leaves the authored placeholder in place.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qd {

class RawImage;
class TextLabel;

class keepavatar : public Component {
    QD_COMPONENT(keepavatar)
public:
    Ref<RawImage> avatar;
    /// Shows the saved name, or "Guest" in the current language while none is stored (optional).
    Ref<TextLabel> nameLabel;

    static void Reflect(TypeBuilder<keepavatar>& type);

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    std::uint64_t nameVersion = ~std::uint64_t{0};
};

}  // namespace qd
