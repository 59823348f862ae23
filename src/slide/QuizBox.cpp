/*
 * Runs one box of the practice carousel, from its place on the screen to the judging of an answer.
 * Two states work side by side: currentPositionType says where the box is and is advanced by
 * MoveToNext, while quizBoxType says which face it shows and which presses it accepts. SetQuiz or
 * SetScore loads the content, and the move to the centre reveals it. A press on an answer then
 * starts a chain of delayed steps that judges, turns the box and finally asks the practice screen
 * for the next quiz. Motion goes through the world's tween engine, and StopMotion must clear the
 * old motion before a new move.
 */
#include "slide/QuizBox.h"

#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/TweenProperties.h"
#include "slide/SlideGameCanvasController.h"
#include "stage/ExampleButton.h"
#include "stage/ExampleButtonAreaPanelController.h"
#include "stage/OXButtonAreaPanelController.h"

namespace qd {
namespace {

// Used by both the tweens and the callback timer in MoveToNext, so the callback is due when the
// motion ends.
constexpr float kMoveSeconds = 0.3f;
// As long as a move, so a box put back at the right starts to fade in when a move begun at the
// same moment is over.
constexpr float kFadeDelay = 0.3f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kSideAlpha = 0.6f;
constexpr float kSideScale = 0.9f;
constexpr float kTurnDelay = 3.0f;
constexpr float kTurnSeconds = 0.2f;
// Reading time used when no practice screen is set.
constexpr float kNextDelay = 3.0f;

struct Pose {
    Vec2 anchorMin;
    Vec2 anchorMax;
    float scale;
    float alpha;
};

// The side places mirror each other: 1 - 1.72 = -0.72 and 1 - 0.92 = 0.08 turn the right edge's
// anchors into the left's. The centre is 0.93 - 0.07 = 0.86 wide and a side 0.80 before its scale
// of 0.9. NEXT leaves the switch and takes the final return, as would an unknown value.
Pose PoseOf(QuizBox::PositionType position) {
    switch (position) {
        case QuizBox::PositionType::PREVIOUS:
            return {{0.92f, 0.03f}, {1.72f, 0.97f}, kSideScale, kSideAlpha};
        case QuizBox::PositionType::CURRENT:
            return {{0.07f, 0.03f}, {0.93f, 0.97f}, 1.0f, 1.0f};
        case QuizBox::PositionType::NEXT:
            break;
    }
    return {{-0.72f, 0.03f}, {0.08f, 0.97f}, kSideScale, kSideAlpha};
}

// The position is a public field and an enum can hold a number outside its names, so MoveToNext
// checks the range before it switches on it.
bool IsPosition(QuizBox::PositionType position) {
    const auto value = static_cast<std::int32_t>(position);
    return value >= 0 && value <= 2;
}

void SetObjectActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

void SetAnimatorActive(const Ref<Animator>& animator, bool active) {
    if (Animator* a = animator.Get()) a->Owner().SetActive(active);
}

/// The right answer in words: "True" or "False" for a true/false quiz (a small mark is easily
/// missed), or the text of the right choice.
std::string AnswerOf(const Quiz& quiz) {
    // For a true/false quiz, answer 1 means true and any other number reads as false.
    if (quiz.type == 1) {
        return Localization::Text(static_cast<int>(quiz.answer == 1 ? WordIDs::istrue : WordIDs::isfalse));
    }
    switch (quiz.answer) {
        case 1:
            return quiz.e01.value_or("");
        case 2:
            return quiz.e02.value_or("");
        case 3:
            return quiz.e03.value_or("");
        case 4:
            return quiz.e04.value_or("");
        default:
            // An answer outside 1 to 4 gives an empty text, as does a choice that has no value.
            return "";
    }
}

}  // namespace

void QuizBox::Reflect(TypeBuilder<QuizBox>& type) {
    type.Field("quizPanel", &QuizBox::quizPanel)
        .Field("quizArea", &QuizBox::quizArea)
        .Field("correctAnimator", &QuizBox::correctAnimator)
        .Field("incorrectAnimator", &QuizBox::incorrectAnimator)
        .Field("quizFace", &QuizBox::quizFace)
        .Field("resultFace", &QuizBox::resultFace)
        .Field("scoreFace", &QuizBox::scoreFace)
        .Field("quizSequenceText", &QuizBox::quizSequenceText)
        .Field("quizText", &QuizBox::quizText)
        .Field("oxButtonArea", &QuizBox::oxButtonArea)
        .Field("exampleButtonArea", &QuizBox::exampleButtonArea)
        .Field("rightVerdict", &QuizBox::rightVerdict)
        .Field("wrongVerdict", &QuizBox::wrongVerdict)
        .Field("answerText", &QuizBox::answerText)
        .Field("descriptionText", &QuizBox::descriptionText)
        .Field("scoreText", &QuizBox::scoreText)
        .Method("OnClickExampleButton", &QuizBox::OnClickExampleButton)
        .Method("OnClickMenuButton", &QuizBox::OnClickMenuButton);
}

// A missing part is logged here and does not stop the box; later code tests the references again
// before using them.
void QuizBox::OnCreate() {
    rectTransform = Owner().GetComponent<LayoutRect>();
    canvasGroup = Owner().GetComponent<OpacityGroup>();
    if (!canvasGroup) LogError("the box has no OpacityGroup");
    if (!quizPanel) LogError("no quizPanel for the box's content");
}

// Starts the box unseen at the right edge with its content hidden. After 0.3 s its opacity rises
// from 0 to 0.6 within 0.2 s. The id of that wait is kept so that an earlier move can cancel it.
void QuizBox::OnStart() {
    Place(PositionType::PREVIOUS, 0.0f);
    SetObjectActive(quizPanel, false);
    currentPositionType = PositionType::PREVIOUS;
    pendingFade = After(kFadeDelay, [this] {
                      if (canvasGroup) GetWorld().Tweens().To(*canvasGroup, kOpacity, kSideAlpha, kFadeSeconds);
                  }).Id();
}

void QuizBox::Place(PositionType position, float alpha) {
    const Pose pose = PoseOf(position);
    if (rectTransform) {
        rectTransform->anchorMin = pose.anchorMin;
        rectTransform->anchorMax = pose.anchorMax;
        rectTransform->scale = {pose.scale, pose.scale};
    }
    if (canvasGroup && alpha >= 0.0f) canvasGroup->alpha = alpha;
}

void QuizBox::StopMotion() {
    TweenEngine& tweens = GetWorld().Tweens();
    if (rectTransform) tweens.Kill(*rectTransform);
    if (canvasGroup) tweens.Kill(*canvasGroup);
    // The waiting fade is a timer, not yet a tween on the opacity group, so it has to be stopped
    // by its id. Left running, it could pull a box on its way to the centre back to 0.6 opacity.
    if (pendingFade) tweens.KillTween(pendingFade);
    pendingFade = 0;
}

QuizBox* QuizBox::MoveToNext(FinishedMoveToNext callback) {
    // Scheduled before the checks below, so a caller waiting for the callback still gets it when
    // the box cannot move. StopMotion does not cancel it.
    if (callback) After(kMoveSeconds, std::move(callback));
    if (!IsPosition(currentPositionType)) {
        LogError("MoveToNext", "the box is at no known place (" +
                                   std::to_string(static_cast<std::int32_t>(currentPositionType)) + "); it stays");
        return this;
    }
    if (!rectTransform || !canvasGroup) {
        LogError("MoveToNext", "no layout rectangle or opacity group to move");
        return this;
    }
    StopMotion();
    TweenEngine& tweens = GetWorld().Tweens();
    switch (currentPositionType) {
        case PositionType::PREVIOUS: {
            const Pose pose = PoseOf(PositionType::CURRENT);
            tweens.To(*rectTransform, kAnchorMin, pose.anchorMin, kMoveSeconds);
            tweens.To(*rectTransform, kAnchorMax, pose.anchorMax, kMoveSeconds);
            tweens.To(*rectTransform, kScale, Vec2{pose.scale, pose.scale}, kMoveSeconds);
            tweens.To(*canvasGroup, kOpacity, pose.alpha, kMoveSeconds).OnComplete([this] {
                // The right face is chosen before the panel is switched on, so the content does
                // not appear with an old face.
                ShowFace();
                SetObjectActive(quizPanel, true);
            });
            // Set when the motion starts, not when it ends: a further call continues from the new
            // place even if the tweens are still running.
            currentPositionType = PositionType::CURRENT;
            break;
        }
        case PositionType::CURRENT: {
            SetObjectActive(quizPanel, false);
            const Pose pose = PoseOf(PositionType::NEXT);
            tweens.To(*rectTransform, kAnchorMin, pose.anchorMin, kMoveSeconds);
            tweens.To(*rectTransform, kAnchorMax, pose.anchorMax, kMoveSeconds);
            tweens.To(*rectTransform, kScale, Vec2{pose.scale, pose.scale}, kMoveSeconds);
            tweens.To(*canvasGroup, kOpacity, pose.alpha, kMoveSeconds);
            currentPositionType = PositionType::NEXT;
            break;
        }
        case PositionType::NEXT: {
            // The box jumps from the left edge to the right with zero-length tweens. Making it
            // invisible first hides the jump; it fades in again after the delay.
            canvasGroup->alpha = 0.0f;
            const Pose pose = PoseOf(PositionType::PREVIOUS);
            tweens.To(*rectTransform, kAnchorMin, pose.anchorMin, 0.0f);
            tweens.To(*rectTransform, kAnchorMax, pose.anchorMax, 0.0f);
            tweens.To(*rectTransform, kScale, Vec2{pose.scale, pose.scale}, 0.0f);
            pendingFade = After(kFadeDelay, [this] {
                              if (canvasGroup) GetWorld().Tweens().To(*canvasGroup, kOpacity, kSideAlpha, kFadeSeconds);
                          }).Id();
            currentPositionType = PositionType::PREVIOUS;
            break;
        }
    }
    return this;
}

// A quiz type other than 1 or 2, an unassigned area or an area without a controller gives null.
// The callers write the log message.
ButtonAreaPanelController* QuizBox::ButtonArea() const {
    GameObject* area = nullptr;
    if (quiz.type == 1) area = oxButtonArea.Get();
    if (quiz.type == 2) area = exampleButtonArea.Get();
    return area ? area->GetComponent<ButtonAreaPanelController>() : nullptr;
}

void QuizBox::SetQuiz(const Quiz& newQuiz, int sequence, int count) {
    quiz = newQuiz;
    quizBoxType = QuizBoxType::QUIZ;
    // A turn changes the horizontal scale alone, so the vertical one still holds the scale of the
    // box's place, such as 0.9 at a side. Copying it undoes a turn that was cut short.
    if (rectTransform) rectTransform->scale.x = rectTransform->scale.y;
    // Boxes are reused, so the effect objects switched on by an earlier answer have to be switched
    // off for the new quiz.
    SetAnimatorActive(correctAnimator, false);
    SetAnimatorActive(incorrectAnimator, false);
    if (TextLabel* label = quizText.Get()) label->text = quiz.question.value_or("");
    if (TextLabel* label = quizSequenceText.Get()) label->text = std::to_string(sequence + 1);
    SetObjectActive(oxButtonArea, quiz.type == 1);
    SetObjectActive(exampleButtonArea, quiz.type == 2);
    if (quiz.type == 2 && exampleButtonArea) {
        if (auto* examples = exampleButtonArea->GetComponent<ExampleButtonAreaPanelController>()) {
            examples->SetExamples(quiz);
        }
    }
    if (ButtonAreaPanelController* area = ButtonArea()) {
        // Undoes what the last answer left behind: the buttons were disabled by the press and may
        // still carry their right or wrong look.
        area->SetInteractableButtons(true);
        for (const Ref<Button>& button : area->buttons) {
            if (auto* look = button ? button->Owner().GetComponent<ExampleButton>() : nullptr) look->SetNormal();
        }
    } else {
        LogError("SetQuiz", "quiz " + std::to_string(sequence + 1) + " of " + std::to_string(count) + " (type " +
                                std::to_string(quiz.type) + ") has no answer buttons on this box");
    }
    ShowFace();
}

// Entering CLEAR is what lets OnClickMenuButton act, and it makes the answer handler ignore
// further presses.
void QuizBox::SetScore(int right, int total) {
    quizBoxType = QuizBoxType::CLEAR;
    if (rectTransform) rectTransform->scale.x = rectTransform->scale.y;
    if (TextLabel* label = scoreText.Get()) {
        label->text = std::to_string(right) + " / " + std::to_string(total);
    } else {
        LogError("SetScore", "no scoreText to show the score");
    }
    ShowFace();
}

void QuizBox::ShowFace() {
    // RESULT keeps the quiz face up, so the marked buttons and the effect stay in view until the
    // box turns.
    const bool onQuiz = quizBoxType == QuizBoxType::QUIZ || quizBoxType == QuizBoxType::RESULT;
    const bool onResult = quizBoxType == QuizBoxType::CORRECT_NEXT || quizBoxType == QuizBoxType::INCORRECT_NEXT;
    SetObjectActive(quizFace, onQuiz);
    SetObjectActive(resultFace, onResult);
    SetObjectActive(scoreFace, quizBoxType == QuizBoxType::CLEAR);
}

// Fills in the verdict, answer and description before ShowFace brings the result face up.
void QuizBox::ShowResultFace(bool isCorrect) {
    quizBoxType = isCorrect ? QuizBoxType::CORRECT_NEXT : QuizBoxType::INCORRECT_NEXT;
    SetObjectActive(rightVerdict, isCorrect);
    SetObjectActive(wrongVerdict, !isCorrect);
    if (TextLabel* label = answerText.Get()) label->text = AnswerOf(quiz);
    if (TextLabel* label = descriptionText.Get()) label->text = quiz.description.value_or("");
    ShowFace();
}

// Judges the press and starts the way to the next quiz. A press with no matching button returns
// before the state changes, so the quiz can still be answered.
void QuizBox::OnClickExampleButton(int buttonIndex) {
    // Only the quiz face answers, and only once: a second press or a key on a judged box does nothing.
    if (quizBoxType != QuizBoxType::QUIZ) return;
    ButtonAreaPanelController* area = ButtonArea();
    if (!area || buttonIndex < 0 || static_cast<std::size_t>(buttonIndex) >= area->buttons.size()) {
        LogError("OnClickExampleButton",
                 "no answer button " + std::to_string(buttonIndex) + " for quiz type " + std::to_string(quiz.type));
        return;
    }
    area->SetInteractableButtons(false);
    // Answers count from 1 and buttons from 0: button 2 is right when quiz.answer is 3.
    const bool isCorrect = buttonIndex + 1 == quiz.answer;
    area->SetCorrectIncorrectButton(buttonIndex, isCorrect);
    quizBoxType = QuizBoxType::RESULT;
    if (Animator* effect = (isCorrect ? correctAnimator : incorrectAnimator).Get()) {
        // SetQuiz switched the effect's object off, so it is switched on before the trigger is
        // set.
        effect->Owner().SetActive(true);
        effect->SetTrigger("show");
    } else {
        LogError("OnClickExampleButton", isCorrect ? "no correctAnimator" : "no incorrectAnimator");
    }
    if (!isCorrect && Informations::Vibration()) Device::Vibrate();
    if (slideCanvasController) {
        // The answer is counted at the press, while the request for the next quiz waits for the
        // end of the chain below.
        slideCanvasController->CountAnswer(isCorrect);
    } else {
        LogError("OnClickExampleButton", "no practice screen to count the answer and go on");
    }

    // The steps are nested so that each starts after the one before. Counted from the press, the
    // turn begins at 3 s and the faces change at 3.2 s. Reading time runs from that change,
    // alongside the 0.2 s turn back: an explanation of 10 words gets 2 + 10 * 0.3 = 5 s, so the
    // next quiz is asked for at about 8.2 s.
    After(kTurnDelay, [this, isCorrect] {
        if (!rectTransform) return;
        GetWorld()
            .Tweens()
            .To(*rectTransform, kScaleX, 0.0f, kTurnSeconds)
            .SetEase(Ease::IN_BACK)
            .OnComplete([this, isCorrect] {
                // The faces are swapped while the horizontal scale is 0, so the change itself is
                // not seen.
                ShowResultFace(isCorrect);
                if (rectTransform) {
                    GetWorld().Tweens().To(*rectTransform, kScaleX, 1.0f, kTurnSeconds).SetEase(Ease::OUT_BACK);
                }
                // Long enough to read the explanation: its length decides, not a fixed wait.
                const float read = slideCanvasController
                                       ? slideCanvasController->ReadSeconds(quiz.description.value_or(""))
                                       : kNextDelay;
                After(read, [this] {
                    // Tested again because the practice screen may have gone during the reading
                    // time.
                    if (slideCanvasController) slideCanvasController->NextQuiz();
                });
            });
    });
}

void QuizBox::OnClickMenuButton() {
    // The exit is accepted on the score face alone; in any other state the press is ignored.
    if (quizBoxType != QuizBoxType::CLEAR) return;
    if (slideCanvasController) {
        slideCanvasController->OnClickExitButton();
    } else {
        LogError("OnClickMenuButton", "no practice screen to leave");
    }
}

}  // namespace qd
