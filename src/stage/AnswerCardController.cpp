/*
 * Turns a pressed answer or a timeout into a verdict and carries the card from the question to its
 * result. Both paths first make the answer buttons inert and meet in Judge, which shows the
 * verdict and hands the timed turn to TurnToResultLater; the result side's buttons then lead on to
 * the next quiz or to the quit question. Subclasses take part through ResultPanel, OnAnswered and
 * OnMissed.
 */
#include "stage/AnswerCardController.h"

#include "content/Announcements.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "stage/GameCanvasController.h"

namespace qd {

void AnswerCardController::ShowSubPanel(SubPanelType type) {
    ResultPanelController* resultPanel = ResultPanel();
    if (!quizPanelController || !resultPanel) {
        LogError("quizPanelController and nextPanelController are required");
        return;
    }
    QuizPanelController& quizPanel = *quizPanelController;
    switch (type) {
        case SubPanelType::QUIZ:
            quizPanel.Owner().SetActive(true);
            quizPanel.SetQuiz(quiz, currentQuizSequence);
            // Undoes the inert state left by an earlier answer, as the same card and panel can
            // show another quiz.
            quizPanel.SetInteractableButtons(true);
            resultPanel->Owner().SetActive(false);
            break;
        case SubPanelType::NEXT:
            resultPanel->Owner().SetActive(true);
            resultPanel->SetDescription(quiz.description.value_or(""), currentQuizSequence, maxQuizAmount);
            quizPanel.Owner().SetActive(false);
            break;
        case SubPanelType::NONE:
            quizPanel.Owner().SetActive(false);
            resultPanel->Owner().SetActive(false);
            break;
    }
}

// Making the buttons inert first keeps a second press from being judged. The index is zero-based
// and quiz.answer counts from 1: with answer 3, index 2 is correct.
void AnswerCardController::OnClickExampleButton(int buttonIndex) {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    const bool correct = buttonIndex + 1 == quiz.answer;
    if (AudioPlayer* player = audioSource.Get()) player->PlayOneShot(correct ? rightSFX : missSFX);
    OnAnswered(correct);
    quizPanelController->SetCorrectIncorrectButton(buttonIndex, correct);
    Judge(correct, correct ? QuizPanelController::ResultType::CORRECT : QuizPanelController::ResultType::INCORRECT);
}

void AnswerCardController::OnAnswered(bool) {}

// No button was chosen, so none is marked, no clip plays here and OnAnswered is not called;
// OnMissed still runs, through Judge.
void AnswerCardController::Timeout() {
    if (!quizPanelController) return;
    quizPanelController->SetInteractableButtons(false);
    Judge(false, QuizPanelController::ResultType::TIMEOUT);
}

void AnswerCardController::Judge(bool isCorrect, QuizPanelController::ResultType result) {
    // The panel tint first, then the result face, the shake and the wait for the result side.
    if (!isCorrect) OnMissed();
    if (gameCanvasController) gameCanvasController->ChangeBackgrounColor(isCorrect);
    quizPanelController->ShowResult(result);
    AnnounceVerdict(isCorrect, quiz.description.value_or(""));
    // The function handed over runs after the turn has switched to the NEXT face, so SetPanel acts
    // on a result panel that is already active and has its description.
    TurnToResultLater(isCorrect, [this](bool correct) {
        if (ResultPanelController* resultPanel = ResultPanel()) resultPanel->SetPanel(correct);
    });
}

void AnswerCardController::OnClickNextButton() {
    if (ResultPanelController* resultPanel = ResultPanel()) resultPanel->SetInteractableButtons(false);
    if (gameCanvasController) gameCanvasController->NextQuiz();
}

void AnswerCardController::OnClickFinishButton() {
    Ref<ResultPanelController> panel = ResultPanel();
    if (panel) panel->SetInteractableButtons(false);
    AskToQuit([panel] {
        if (panel) panel->SetInteractableButtons(true);
    });
}

// The hold comes before AskToQuit, because AskToQuit calls the cancel function at once when no
// popup can be made; in the other order the question would stay held. The captured Ref is tested
// on cancel, as the panel may be gone by then.
bool AnswerCardController::AskToQuitOverQuestion() {
    if (!quizPanelController || !quizPanelController->IsAnswerable()) return false;
    Ref<QuizPanelController> panel = quizPanelController;
    panel->HoldQuestion(true);
    AskToQuit([panel] {
        if (panel) panel->HoldQuestion(false);
    });
    return true;
}

// One usable button is enough. OnClickFinishButton switches the buttons off while its quit
// question is open, so AskToQuitNow does not open a second one over the result side.
bool AnswerCardController::ResultSideOpen() const {
    const ResultPanelController* panel = ResultPanel();
    if (!panel || !panel->Owner().ActiveInHierarchy()) return false;
    for (const Ref<Button>& button : panel->buttons) {
        if (button && button->IsInteractable()) return true;
    }
    return false;
}

bool AnswerCardController::CanAskToQuit() const {
    return (quizPanelController && quizPanelController->IsAnswerable()) || ResultSideOpen();
}

bool AnswerCardController::AskToQuitNow() {
    if (AskToQuitOverQuestion()) return true;
    if (!ResultSideOpen()) return false;
    OnClickFinishButton();
    return true;
}

void AnswerCardController::Reflect(TypeBuilder<AnswerCardController>& type) {
    // Brings in the fields of the base. The OnClickContinueButton registered below is virtual, so
    // a press reaches the concrete card's version.
    type.Base<CardController>();
    type.Field("quizPanelController", &AnswerCardController::quizPanelController)
        .Field("rightSFX", &AnswerCardController::rightSFX)
        .Field("missSFX", &AnswerCardController::missSFX)
        .Method("OnClickExampleButton", &AnswerCardController::OnClickExampleButton)
        .Method("Timeout", &AnswerCardController::Timeout)
        .Method("OnClickNextButton", &AnswerCardController::OnClickNextButton)
        .Method("OnClickContinueButton", &AnswerCardController::OnClickContinueButton)
        .Method("OnClickFinishButton", &AnswerCardController::OnClickFinishButton)
        .Method("AskToQuitOverQuestion", &AnswerCardController::AskToQuitOverQuestion);
}

}  // namespace qd
