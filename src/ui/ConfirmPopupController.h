#pragma once
// A one-shot message box with a confirm button and an optional cancel button. A caller makes it
// from an object template under a parent of its choosing, shows a message and gets exactly one
// of two callbacks, 0.3 s after the press, when the box has faded out; then the box destroys
// itself. Callers make a fresh box for every question.
//
// One callback per box: the first press of either button decides, and any press after it (during
// the fade, or a stray call through a binding) is ignored. Keys while it is shown: Enter confirms,
// Escape/back cancels (or confirms when there is no cancel button).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class ConfirmPopupController : public Component {
    QD_COMPONENT(ConfirmPopupController)
public:
    /// The box's purpose; every caller passes NORMAL, and it changes nothing.
    enum class ConfirmType { NORMAL = 0 };
    using Callback = std::function<void()>;

    /// Shows the message.
    Ref<TextLabel> messageText;
    /// The cancel button's object: switched on only when there is a cancel callback.
    Ref<GameObject> cancelButton;

    /// Puts `message` up and fades the box in (0.2 s, or at once when not `animated`). Without a
    /// `cancelCallback` the box has no cancel button. `confirmCallback` is required.
    void Show(const std::string& message, ConfirmType type, bool animated, Callback confirmCallback,
              Callback cancelCallback = nullptr);
    /// Fades the box out (0.3 s, or at once) and then runs `callback`; the box stays switched on.
    void Hide(bool animated, Callback callback = nullptr);

    /// Bound to the confirm button: fades out, runs the confirm callback, destroys the box.
    void OnClickConfirm();
    /// Bound to the cancel button: fades out, runs the cancel callback, destroys the box.
    void OnClickCancel();

    static void Reflect(TypeBuilder<ConfirmPopupController>& type);

protected:
    void OnCreate() override;

private:
    /// Enter confirms; back cancels, or confirms a box that has only the confirm button.
    bool OnKey(std::string_view key);
    /// Fades out, then runs `chosen` and destroys the box; only the first call does anything.
    void Close(Callback chosen);

    Ref<OpacityGroup> opacityGroup;  // found on the box's own object at creation
    Callback confirmCallback;
    Callback cancelCallback;
    bool closing = false;
};

}  // namespace qd
