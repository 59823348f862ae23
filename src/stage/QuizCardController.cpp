#include "stage/QuizCardController.h"

#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "engine/services/Prefs.h"
#include "hearts/incorrectanswer.h"

namespace qd {
namespace {
// The wrong-answer offer lives on the stage screen, not on the card: one panel for every card.
constexpr const char* kWrongAnswerOfferPath = "/Game Canvas/Wrong Answer Offer";
}  // namespace

ResultPanelController* QuizCardController::ResultPanel() const { return nextPanelController.Get(); }

void QuizCardController::OnAnswered(bool isCorrect) {
    if (isCorrect) {
        // Error level on purpose, not a fault: a right answer has always been logged as an error
        // line, and the tools that read the log look for it there.
        Log::Error("Answer is Correct");
        return;
    }
    if (Informations::Vibration()) Device::Vibrate();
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

void QuizCardController::OnClickContinueAfterAdsButton() {
    GameObject* offerObject = GetWorld().Find(kWrongAnswerOfferPath);
    incorrectanswer* offer = offerObject ? offerObject->GetComponent<incorrectanswer>() : nullptr;
    if (!offer) {
        LogError("OnClickContinueAfterAdsButton",
                 std::string("no wrong-answer offer at \"") + kWrongAnswerOfferPath + "\"");
        return;
    }
    // The result panel's buttons stay inert while the offer is up: a press that came with this
    // one, or after it, must not continue (or open the offer) a second time.
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    Ref<NextPanelController> panel = nextPanelController;
    auto giveBack = [panel] {
        if (panel) panel->SetInteractableButtons(true);
    };
    offer->Open(
        [panel, giveBack] {
            if (!panel) return;
            if (Informations::HeartAmount() <= 0) {
                giveBack();
                return;
            }
            if (GameObject* button = panel->continueButton.Get()) button->SetActive(true);
            if (GameObject* button = panel->continueAfterAdsButton.Get()) button->SetActive(false);
            if (Heart* counter = panel->heart.Get()) counter->SetHeartAmount(Informations::HeartAmount());
            panel->SetInteractableButtons(true);
        },
        giveBack);
}

void QuizCardController::Reflect(TypeBuilder<QuizCardController>& type) {
    type.Base<AnswerCardController>()
        .Field("nextPanelController", &QuizCardController::nextPanelController)
        .Method("OnClickContinueAfterAdsButton", &QuizCardController::OnClickContinueAfterAdsButton);
}

}  // namespace qd
