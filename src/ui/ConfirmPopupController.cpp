#include "ui/ConfirmPopupController.h"

#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.3f;
}  // namespace

void ConfirmPopupController::OnCreate() {
    // Newer than the screens' handlers, so the open box answers keys first.
    KeyHandlers::Add(*this, [this](std::string_view key) { return OnKey(key); });
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    if (!opacityGroup) LogError("the object has no OpacityGroup");
    Hide(false);
}

void ConfirmPopupController::Show(const std::string& message, ConfirmType, bool animated, Callback onConfirm,
                                  Callback onCancel) {
    if (messageText)
        messageText->text = message;
    else
        LogError("Show", "no messageText for \"" + message + "\"");
    if (!onConfirm) LogError("Show", "no confirm callback");
    confirmCallback = std::move(onConfirm);
    if (onCancel) {
        if (cancelButton) cancelButton->SetActive(true);
        cancelCallback = std::move(onCancel);
    } else {
        if (cancelButton) cancelButton->SetActive(false);
        cancelCallback = nullptr;
    }
    Owner().SetActive(true);
    if (!opacityGroup) return;
    if (animated) {
        GetWorld().Tweens().To(*opacityGroup, kOpacity, 1.0f, kFadeInSeconds);
    } else {
        // A zero-length fade would land only in this frame's tween phase; "at once" means now.
        opacityGroup->alpha = 1.0f;
    }
}

void ConfirmPopupController::Hide(bool animated, Callback callback) {
    if (!opacityGroup) {
        if (callback) callback();
        return;
    }
    if (animated) {
        Tween& fade = GetWorld().Tweens().To(*opacityGroup, kOpacity, 0.0f, kFadeOutSeconds).SetLink(*this);
        if (callback) fade.OnComplete(std::move(callback));
        return;
    }
    opacityGroup->alpha = 0.0f;
    if (callback) callback();
}

bool ConfirmPopupController::OnKey(std::string_view key) {
    if (key != "back" && key != "enter") return false;
    if (!confirmCallback && !cancelCallback) return false;  // not asked anything yet
    // While it fades out after its answer, the box still swallows these keys: they belong to it.
    if (closing) return true;
    if (key == "back" && cancelCallback) {
        OnClickCancel();
    } else {
        OnClickConfirm();
    }
    return true;
}

void ConfirmPopupController::OnClickConfirm() { Close(confirmCallback); }

void ConfirmPopupController::OnClickCancel() { Close(cancelCallback); }

void ConfirmPopupController::Close(Callback chosen) {
    if (closing) return;
    closing = true;
    Hide(true, [this, chosen = std::move(chosen)] {
        if (chosen) chosen();
        // The callback may have torn down the box's parent already; destroying twice is harmless.
        GetWorld().Destroy(&Owner());
    });
}

void ConfirmPopupController::Reflect(TypeBuilder<ConfirmPopupController>& type) {
    type.Field("messageText", &ConfirmPopupController::messageText)
        .Field("cancelButton", &ConfirmPopupController::cancelButton)
        .Method("OnClickConfirm", &ConfirmPopupController::OnClickConfirm)
        .Method("OnClickCancel", &ConfirmPopupController::OnClickCancel);
}

}  // namespace qd
