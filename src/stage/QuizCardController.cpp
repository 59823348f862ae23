#include "stage/QuizCardController.h"

#include <utility>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/services/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "stage/GameCanvasController.h"
#include "stage/QuizCardFaces.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
void QuizCardController::OnCreate() { CardController::OnCreate(); }

void QuizCardController::SetQuiz(const Quiz& newQuiz, int sequence, int amount) {
    ShowSubPanel(SubPanelType::NONE);
    quiz = newQuiz;
    currentQuizSequence = sequence;
    maxQuizAmount = amount;
}

void QuizCardController::ShowSubPanel(SubPanelType type) {
    if (!quizPanelController || !nextPanelController) {
        LogError("quizPanelController and nextPanelController are required");
        return;
    }
    ShowQuizCardFace(type, *quizPanelController, *nextPanelController, quiz, currentQuizSequence, maxQuizAmount);
}

void QuizCardController::OnClickExampleButton(int buttonIndex) {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    if (buttonIndex + 1 == quiz.answer) {
        // Error level on purpose, not a fault: a right answer has always been logged as an error
        // line, and the tools that read the log look for it there.
        Log::Error("Answer is Correct");
        quizPanelController->SetCorrectIncorrectButton(buttonIndex, true);
        Judge(true, QuizPanelController::ResultType::CORRECT);
        return;
    }
    if (Prefs::GetInt(PrefKeys::VIBRATION, 0) == 1) Device::Vibrate();
    quizPanelController->SetCorrectIncorrectButton(buttonIndex, false);
    Judge(false, QuizPanelController::ResultType::INCORRECT);
}

void QuizCardController::Timeout() {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    Judge(false, QuizPanelController::ResultType::TIMEOUT);
}

void QuizCardController::Judge(bool isCorrect, QuizPanelController::ResultType result) {
    quizPanelController->ShowResult(result);
    TurnToResultLater(isCorrect, [this](bool correct) {
        if (nextPanelController) nextPanelController->SetPanel(correct);
    });
}

void QuizCardController::OnClickNextButton() {
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    if (gameCanvasController) gameCanvasController->NextQuiz();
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
        if (self) self->TurnOver([self] {
            if (self) self->ShowSubPanel(SubPanelType::QUIZ);
        });
    });
}

void QuizCardController::OnClickFinishButton() {
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    Ref<NextPanelController> panel = nextPanelController;
    AskToQuit([panel] {
        if (panel) panel->SetInteractableButtons(true);
    });
}

void QuizCardController::Reflect(TypeBuilder<QuizCardController>& type) {
    type.Base<CardController>();
    type.Field("quizPanelController", &QuizCardController::quizPanelController)
        .Field("nextPanelController", &QuizCardController::nextPanelController)
        .Method("OnClickExampleButton", &QuizCardController::OnClickExampleButton)
        .Method("Timeout", &QuizCardController::Timeout)
        .Method("OnClickNextButton", &QuizCardController::OnClickNextButton)
        .Method("OnClickContinueButton", &QuizCardController::OnClickContinueButton)
        .Method("OnClickFinishButton", &QuizCardController::OnClickFinishButton);
}

}  // namespace qd
