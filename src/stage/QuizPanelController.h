#pragma once
// The quiz side of a quiz card. The quiz face shows the quiz's number, its question, the choice
// area of its type and the countdown ring; the result face shows the result mark, an exclamation
// typed out letter by letter and, for a correct answer, two flashes. The card judges answers and
// calls SetQuiz, SetInteractableButtons, SetCorrectIncorrectButton and ShowResult in turn.

#include <string>
#include <vector>

#include "content/Quiz.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/CountdownRing.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TextLabel.h"
#include "stage/ButtonAreaPanelController.h"

namespace qd {

class QuizPanelController : public Component {
    QD_COMPONENT(QuizPanelController)
public:
    enum class ResultType { CORRECT = 0, INCORRECT = 1, TIMEOUT = 2 };

    Ref<GameObject> quizArea;
    Ref<GameObject> resultArea;
    /// Carries an ExampleButtonAreaPanelController.
    Ref<GameObject> exampleButtonArea;
    /// Carries an OXButtonAreaPanelController.
    Ref<GameObject> oxButtonArea;
    /// The choice area of the current quiz, chosen by SetQuiz; absent for an unknown quiz type.
    Ref<ButtonAreaPanelController> buttonAreaPanelController;
    Ref<CountdownRing> timer;
    Ref<TextLabel> quizSequenceText;
    Ref<TextLabel> quizText;
    Ref<Animator> correctAnimator;
    Ref<Animator> incorrectAnimator;
    Ref<TextLabel> resultText;
    Ref<Image> pangEffectImage;
    Ref<Image> quizCardEffectImage;
    // Rebuilt in the current language each time the panel is shown.
    std::vector<std::string> correctMessages;
    std::vector<std::string> incorrectMessages;
    std::vector<std::string> timesupMessages;

    /// `quizSequence` is the zero-based place of the quiz in its stage; the label shows it + 1.
    void SetQuiz(const Quiz& quiz, int quizSequence);
    void ShowResult(ResultType type);
    /// ShowResult by the enumeration's number (0 correct, 1 incorrect, 2 time-out), for bindings.
    void ShowResultIndex(int type);
    void SetCorrectIncorrectButton(int index, bool isCorrect);
    void SetInteractableButtons(bool isInteractable);
    /// Whether the quiz waits for an answer now: shown, counting down, its buttons usable.
    bool IsAnswerable() const;
    /// Holds the question while something is asked over it: buttons inert, countdown paused
    /// (`hold` true); false gives both back, the countdown going on with the time it had.
    void HoldQuestion(bool hold);

    static void Reflect(TypeBuilder<QuizPanelController>& type);

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    void PlayCorrectFlashes();

    float authoredDuration = 0.0f;  // the ring's own duration, before "More time"
    int announcedSeconds = -1;      // the seconds left last told to a screen reader
    void RevealMessage(const std::vector<std::string>& messages);
};

}  // namespace qd
