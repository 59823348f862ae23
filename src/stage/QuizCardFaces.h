#pragma once
// The two faces of a card that carries a quiz panel and a result panel: the quiz card and the
// review card that asks its quiz again differ in their result panel's type, not in how they turn.

#include "content/Quiz.h"
#include "stage/CardController.h"
#include "stage/QuizPanelController.h"

namespace qd {

/// Shows the quiz face (QUIZ), the result face (NEXT) or neither (NONE).
template <class NextPanel>
void ShowQuizCardFace(CardController::SubPanelType type, QuizPanelController& quizPanel, NextPanel& nextPanel,
                      const Quiz& quiz, int currentQuizSequence, int maxQuizAmount) {
    using SubPanelType = CardController::SubPanelType;
    switch (type) {
    case SubPanelType::QUIZ:
        quizPanel.Owner().SetActive(true);
        quizPanel.SetQuiz(quiz, currentQuizSequence);
        quizPanel.SetInteractableButtons(true);
        nextPanel.Owner().SetActive(false);
        break;
    case SubPanelType::NEXT:
        nextPanel.Owner().SetActive(true);
        nextPanel.SetDescription(quiz.description.value_or(""), currentQuizSequence, maxQuizAmount);
        quizPanel.Owner().SetActive(false);
        break;
    case SubPanelType::NONE:
        quizPanel.Owner().SetActive(false);
        nextPanel.Owner().SetActive(false);
        break;
    }
}

}  // namespace qd
