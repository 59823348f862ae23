#include "stage/QuizCardController.h"

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

ResultPanelController* QuizCardController::ResultPanel() const { return nextPanelController.Get(); }

void QuizCardController::OnAnswered(bool isCorrect) {
    if (isCorrect) {
        // Error level on purpose, not a fault: a right answer has always been logged as an error
        // line, and the tools that read the log look for it there.
        Log::Error("Answer is Correct");
        return;
    }
    if (Prefs::GetInt(PrefKeys::VIBRATION, 0) == 1) Device::Vibrate();
}

void QuizCardController::OnClickContinueButton() {
    if (!nextPanelController) return;
    nextPanelController->SetInteractableButtons(false);
    Ref<QuizCardController> self = this;
    if (Informations::HeartAmount() <= 0) {
        nextPanelController->SetNotEnough([self] {
            if (self && self->nextPanelController) self->nextPanelController->SetInteractableButtons(true);
        });
        return;
    }
    nextPanelController->SetSubtractHeart([self] {
        if (self)
            self->TurnOver([self] {
                if (self) self->ShowSubPanel(SubPanelType::QUIZ);
            });
    });
}

void QuizCardController::Reflect(TypeBuilder<QuizCardController>& type) {
    type.Base<AnswerCardController>().Field("nextPanelController", &QuizCardController::nextPanelController);
}

}  // namespace qd
