#include "stage/QuizDescriptionCardController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "stage/GameCanvasController.h"
#include "stage/QuizCardFaces.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
void QuizDescriptionCardController::OnCreate() { CardController::OnCreate(); }

void QuizDescriptionCardController::SetQuiz(const Quiz& newQuiz, int sequence, int amount) {
    ShowSubPanel(SubPanelType::NONE);
    quiz = newQuiz;
    currentQuizSequence = sequence;
    maxQuizAmount = amount;
}

void QuizDescriptionCardController::ShowSubPanel(SubPanelType type) {
    if (!quizPanelController || !nextPanelController) {
        LogError("quizPanelController and nextPanelController are required");
        return;
    }
    ShowQuizCardFace(type, *quizPanelController, *nextPanelController, quiz, currentQuizSequence, maxQuizAmount);
}

void QuizDescriptionCardController::OnClickExampleButton(int buttonIndex) {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    bool correct = buttonIndex + 1 == quiz.answer;
    quizPanelController->SetCorrectIncorrectButton(buttonIndex, correct);
    Judge(correct, correct ? QuizPanelController::ResultType::CORRECT : QuizPanelController::ResultType::INCORRECT);
}

void QuizDescriptionCardController::Timeout() {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    Judge(false, QuizPanelController::ResultType::TIMEOUT);
}

void QuizDescriptionCardController::Judge(bool isCorrect, QuizPanelController::ResultType result) {
    quizPanelController->ShowResult(result);
    TurnToResultLater(isCorrect, [this](bool correct) {
        if (nextPanelController) nextPanelController->SetPanel(correct);
    });
}

void QuizDescriptionCardController::OnClickNextButton() {
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    if (gameCanvasController) gameCanvasController->NextQuiz();
}

void QuizDescriptionCardController::OnClickContinueButton() {
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    TurnOver([this] { ShowSubPanel(SubPanelType::QUIZ); });
}

void QuizDescriptionCardController::OnClickFinishButton() {
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    Ref<NextDescriptionPanelController> panel = nextPanelController;
    AskToQuit([panel] {
        if (panel) panel->SetInteractableButtons(true);
    });
}

void QuizDescriptionCardController::Reflect(TypeBuilder<QuizDescriptionCardController>& type) {
    type.Base<CardController>();
    type.Field("quizPanelController", &QuizDescriptionCardController::quizPanelController)
        .Field("nextPanelController", &QuizDescriptionCardController::nextPanelController)
        .Method("OnClickExampleButton", &QuizDescriptionCardController::OnClickExampleButton)
        .Method("Timeout", &QuizDescriptionCardController::Timeout)
        .Method("OnClickNextButton", &QuizDescriptionCardController::OnClickNextButton)
        .Method("OnClickContinueButton", &QuizDescriptionCardController::OnClickContinueButton)
        .Method("OnClickFinishButton", &QuizDescriptionCardController::OnClickFinishButton);
}

}  // namespace qd
