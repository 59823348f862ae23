/*
 * Adds to the answering card the paid retry, the wrong-answer offer and the lifeline that removes
 * two choices. The lifeline's state belongs to the quiz on the card: it survives a retry of the
 * same quiz and is cleared when a different one is set, while its button is refreshed each time a
 * side is shown. The continue handlers first switch the result panel's buttons off and then wait
 * for callbacks, which hold references and test them because the card or panel may be destroyed
 * meanwhile.
 */
#include "stage/QuizCardController.h"

#include <algorithm>
#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "engine/services/Prefs.h"
#include "hearts/incorrectanswer.h"
#include "stage/GameCanvasController.h"

namespace qd {
namespace {
constexpr float kLifelineNoteSeconds = 1.8f;
}  // namespace

// Lists the three wrong indexes in order, then returns them without the one at position keep. For
// answer 2 and keep 1 the wrong ones are 0, 2 and 3; index 2 is kept, so 0 and 3 are removed and
// the player chooses between 1 and 2.
std::array<int, 2> LifelineRemovals(int answer, int keep) {
    std::array<int, 3> wrong{};
    int n = 0;
    // The bound on n protects the three-element array: with an answer outside 1-4 no index is
    // skipped and a fourth would be written.
    for (int i = 0; i < 4 && n < 3; ++i) {
        if (i != answer - 1) wrong[static_cast<std::size_t>(n++)] = i;
    }
    // The remainder of a negative number is negative in C++, so 3 is added before the second
    // modulo: keep -1 becomes 2.
    const int kept = ((keep % 3) + 3) % 3;
    std::array<int, 2> removed{};
    int r = 0;
    for (int i = 0; i < 3; ++i) {
        if (i != kept) removed[static_cast<std::size_t>(r++)] = wrong[static_cast<std::size_t>(i)];
    }
    return removed;
}

void QuizCardController::SetQuiz(const Quiz& newQuiz, int sequence, int amount) {
    // Compared before the base class takes the new quiz. Setting the same question and type again
    // leaves the lifeline spent and its choices removed.
    if (newQuiz.question != quiz.question || newQuiz.type != quiz.type) ResetLifeline();
    AnswerCardController::SetQuiz(newQuiz, sequence, amount);
}

void QuizCardController::ShowSubPanel(SubPanelType type) {
    AnswerCardController::ShowSubPanel(type);
    RefreshLifeline();
}

void QuizCardController::ResetLifeline() {
    for (const Ref<GameObject>& choice : removedChoices) {
        if (choice) choice->SetActive(true);
    }
    removedChoices.clear();
    lifelineUsed = false;
}

void QuizCardController::RefreshLifeline() {
    Button* button = lifelineButton.Get();
    if (!button) return;
    button->Owner().SetActive(quiz.type == 2 && !lifelineUsed);
    if (GameObject* note = lifelineNote.Get()) note->SetActive(false);
    if (TextLabel* price = lifelinePriceText.Get()) {
        price->text = std::to_string(gameCanvasController ? gameCanvasController->lifelinePrice : 0);
    }
}

void QuizCardController::OnClickLifeline() {
    // Only over a quiz waiting for its answer: not while it is judged, held by the quit
    // question, or on a true/false quiz.
    if (lifelineUsed || quiz.type != 2 || !quizPanelController || !quizPanelController->IsAnswerable()) return;
    ButtonAreaPanelController* area = quizPanelController->buttonAreaPanelController.Get();
    // Checked before any coin is taken, so a quiz that cannot be reduced costs nothing. Four
    // buttons and an answer of 1-4 also keep the indexes used below in range.
    if (!area || area->buttons.size() != 4 || quiz.answer < 1 || quiz.answer > 4) {
        LogError("OnClickLifeline", "no four choices to take two from");
        return;
    }
    // A negative price counts as 0, since subtracting it would otherwise add coins.
    const std::int32_t price = gameCanvasController ? std::max(0, gameCanvasController->lifelinePrice) : 0;
    const std::int32_t coins = Informations::Coins();
    if (coins < price) {
        if (GameObject* note = lifelineNote.Get()) {
            note->SetActive(true);
            Ref<GameObject> shown = note;
            After(kLifelineNoteSeconds, [shown] {
                if (shown) shown->SetActive(false);
            });
        }
        return;
    }
    Informations::SetCoins(coins - price);
    // Set along with the charge, so a further press returns at the top and is not charged again.
    lifelineUsed = true;
    for (int index : LifelineRemovals(quiz.answer, Random::Range(0, 3))) {
        if (Button* choice = area->buttons[static_cast<std::size_t>(index)].Get()) {
            choice->Owner().SetActive(false);
            // Remembered so that ResetLifeline can switch exactly these buttons back on for the
            // next quiz.
            removedChoices.emplace_back(&choice->Owner());
        }
    }
    if (Button* button = lifelineButton.Get()) button->Owner().SetActive(false);
}

ResultPanelController* QuizCardController::ResultPanel() const { return nextPanelController.Get(); }

void QuizCardController::OnAnswered(bool isCorrect) {
    if (isCorrect) {
        // Error level on purpose, not a fault: a right answer has always been logged as an error
        // line, and the tools that read the log look for it there.
        Log::Error("Answer is Correct");
        return;
    }
    // Short: the knock of the wrong-answer sound, felt; the result animation follows.
    if (Informations::Vibration()) Device::Vibrate(gameCanvasController ? gameCanvasController->missVibrationMs : 120);
}

void QuizCardController::OnMissed() {
    if (gameCanvasController) gameCanvasController->NoteMiss();
}

void QuizCardController::OnClickContinueButton() {
    if (!nextPanelController) return;
    // Off before the animation starts, so a second press cannot spend another heart while the
    // first is being handled.
    nextPanelController->SetInteractableButtons(false);
    Ref<QuizCardController> self = this;
    if (Informations::HeartAmount() <= 0) {
        // The card stays on its result side; the buttons come back only when the refusal animation
        // has ended.
        nextPanelController->SetNotEnough([self] {
            if (self && self->nextPanelController) self->nextPanelController->SetInteractableButtons(true);
        });
        return;
    }
    // Strictly in order: the heart is spent, the card turns over, and then the quiz side is shown
    // again. The result buttons stay off until SetPanel shows the next result.
    nextPanelController->SetSubtractHeart([self] {
        if (self)
            self->TurnOver([self] {
                if (self) self->ShowSubPanel(SubPanelType::QUIZ);
            });
    });
}

void QuizCardController::OnClickContinueAfterAdsButton() {
    incorrectanswer* offer = wrongAnswerOffer.Get();
    if (!offer) {
        LogError("OnClickContinueAfterAdsButton", "no wrongAnswerOffer was handed over");
        return;
    }
    // The result panel's buttons stay inert while the offer is up: a press that came with this
    // one, or after it, must not continue (or open the offer) a second time.
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    Ref<NextPanelController> panel = nextPanelController;
    // Shared by the offer's second callback and by the first one when there is still no heart to
    // continue with.
    auto giveBack = [panel] {
        if (panel) panel->SetInteractableButtons(true);
    };
    offer->Open(
        [panel, giveBack] {
            if (!panel) return;
            // The saved amount decides, not the fact that this callback ran: at zero the panel
            // keeps its continue-after-ads button.
            if (Informations::HeartAmount() <= 0) {
                giveBack();
                return;
            }
            // Reverses the choice SetPanel made when no heart was left, and brings the counter up
            // to the saved amount, before the buttons take presses again.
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
        .Field("lifelineButton", &QuizCardController::lifelineButton)
        .Field("lifelinePriceText", &QuizCardController::lifelinePriceText)
        .Field("lifelineNote", &QuizCardController::lifelineNote)
        .Field("wrongAnswerOffer", &QuizCardController::wrongAnswerOffer)
        .Method("OnClickLifeline", &QuizCardController::OnClickLifeline)
        .Method("OnClickContinueAfterAdsButton", &QuizCardController::OnClickContinueAfterAdsButton);
}

}  // namespace qd
