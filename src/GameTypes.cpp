#include "GameTypes.h"

#include "content/ChangeLanguage.h"
#include "platform/TypeRegistry.h"
#include "screens/ConfirmPopupController.h"
#include "screens/PopupController.h"
#include "ui/CircleEffect.h"
#include "ui/Element.h"
#include "ui/TwinkleText.h"
#include "ui/rotate.h"

namespace qd {

void RegisterGameTypes() {
    RegisterPlatformTypes();
    TypeRegistry::Register<ChangeLanguage>();
    TypeRegistry::Register<Element>();
    TypeRegistry::Register<CircleEffect>();
    TypeRegistry::Register<TwinkleText>();
    TypeRegistry::Register<rotate>();
    TypeRegistry::Register<PopupController>();
    TypeRegistry::Register<ConfirmPopupController>();
}

}  // namespace qd
