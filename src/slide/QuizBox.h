#pragma once
// One box of the practice carousel. A box cycles through three places: waiting at the right edge
// (PREVIOUS, 0.6 opacity, scale 0.9), in the centre (CURRENT, full size and opacity, its content
// shown) and passed at the left edge (NEXT, 0.6, 0.9). The screen never destroys a box during a
// run: the one that leaves the left edge comes back as the next box at the right.
//
// Its content (`quizPanel`) holds three faces: the quiz with the stage screen's answer buttons, the
// result (right or wrong, the right answer and the description) and the run's score. Content is
// shown only while the box sits in the centre, and hidden at once when it leaves.
//
// An answer is judged against the box's quiz: the right-answer or the wrong-answer effect plays,
// 3 s later the box turns (horizontal scale to 0 and back, 0.2 s each) to its result face, and
// after a time that follows the length of its explanation (the practice screen's ReadSeconds: 2 s and
// 0.3 s a word, never under 3 s) it asks the practice screen for the next quiz.
//
// Lifetime: the practice screen that creates a box sets `slideCanvasController`; a box without one
// logs its answer and stays where it is. Delayed work is linked to the box and dies with it.

#include <cstdint>
#include <functional>

#include "content/Quiz.h"
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class ButtonAreaPanelController;
class SlideGameCanvasController;

class QuizBox : public Component {
    QD_COMPONENT(QuizBox)
public:
    enum class PositionType : std::int32_t { PREVIOUS = 0, CURRENT = 1, NEXT = 2 };
    /// What the box shows: a quiz, a judged quiz before its turn, the result face after a right or
    /// a wrong answer, or the score at the end of the run.
    enum class QuizBoxType : std::int32_t { QUIZ = 0, RESULT = 1, CORRECT_NEXT = 2, INCORRECT_NEXT = 3, CLEAR = 4 };
    using FinishedMoveToNext = std::function<void()>;

    /// The box's content, shown only while the box is in the centre.
    Ref<GameObject> quizPanel;
    Ref<LayoutRect> quizArea;
    /// The right-answer effect, started by the trigger "show".
    Ref<Animator> correctAnimator;
    PositionType currentPositionType = PositionType::PREVIOUS;

    /// The wrong-answer effect, started by the trigger "show".
    Ref<Animator> incorrectAnimator;
    /// The three faces inside quizPanel.
    Ref<GameObject> quizFace;
    Ref<GameObject> resultFace;
    Ref<GameObject> scoreFace;
    Ref<TextLabel> quizSequenceText;
    Ref<TextLabel> quizText;
    /// Carry an OXButtonAreaPanelController and an ExampleButtonAreaPanelController.
    Ref<GameObject> oxButtonArea;
    Ref<GameObject> exampleButtonArea;
    /// On the result face: the verdict (one of two objects), the right answer, the description.
    Ref<GameObject> rightVerdict;
    Ref<GameObject> wrongVerdict;
    Ref<TextLabel> answerText;
    Ref<TextLabel> descriptionText;
    /// On the score face: "7 / 10".
    Ref<TextLabel> scoreText;

    /// Set by the practice screen that made the box.
    Ref<SlideGameCanvasController> slideCanvasController;
    QuizBoxType quizBoxType = QuizBoxType::QUIZ;
    Quiz quiz;

    /// Moves the box one place along PREVIOUS -> CURRENT -> NEXT -> PREVIOUS over 0.3 s and calls
    /// `callback` (if present) 0.3 s after the call, from any position. Returns the box.
    QuizBox* MoveToNext(FinishedMoveToNext callback = nullptr);
    /// Handler of the answer buttons; `buttonIndex` is zero-based (answer buttonIndex + 1).
    void OnClickExampleButton(int buttonIndex);
    /// Handler of the score face's button: back to the menu.
    void OnClickMenuButton();

    /// Gives the box the quiz at zero-based `sequence` of `count` and turns it to its quiz face.
    void SetQuiz(const Quiz& newQuiz, int sequence, int count);
    /// Turns the box to the score face: `right` of `total`.
    void SetScore(int right, int total);

    static void Reflect(TypeBuilder<QuizBox>& type);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    /// Shows the face that matches quizBoxType and hides the others.
    void ShowFace();
    void ShowResultFace(bool isCorrect);
    /// Anchors, scale and opacity of `position` at once (opacity left alone when negative).
    void Place(PositionType position, float alpha);
    /// Stops the box's own motion before a new move.
    void StopMotion();
    /// The choice area of the box's quiz, or null (logged).
    ButtonAreaPanelController* ButtonArea() const;

    Ref<LayoutRect> rectTransform;
    Ref<OpacityGroup> canvasGroup;
    TweenId pendingFade = 0;
};

}  // namespace qd
