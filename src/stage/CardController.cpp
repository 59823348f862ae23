/*
 * Moves a quiz card between three places and turns it over to its result. MoveToNext and
 * MoveToPrevious choose the target from currentPositionType; SetNextPosition and
 * SetPreviousPosition record it and start tweens, whose completion runs the caller's callback and,
 * where the move needs it, changes the face or deactivates the card. ShowSubPanel, supplied by
 * subclasses, decides what a face shows. The quit popup and the delayed result also live here and
 * hand control back through callbacks.
 */
#include "stage/CardController.h"

#include <string>
#include <utility>

#include "content/ChangeLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"
#include "stage/GameCanvasController.h"
#include "ui/ConfirmPopupController.h"

namespace qd {
namespace {

// Each pose spans 0.8 by 0.8 in anchor units, and y grows by 0.09 per pose: 0.1 in front, 0.19 at
// the back, 0.28 lifted. Changing one corner alone would alter the card's size during a move.
constexpr Vec2 kFrontMin{0.1f, 0.1f};
constexpr Vec2 kFrontMax{0.9f, 0.9f};
constexpr Vec2 kBackMin{0.1f, 0.19f};
constexpr Vec2 kBackMax{0.9f, 0.99f};
constexpr Vec2 kLiftedMin{0.1f, 0.28f};
constexpr Vec2 kLiftedMax{0.9f, 1.08f};
constexpr float kBackScale = 0.85f;
constexpr float kLiftedScale = 0.7f;
constexpr float kBackOpacity = 0.5f;
// Used both where a card falls to and where a lifted card is parked, so a step back to FIRST rises
// from the same place in either case.
constexpr float kAwayOffset = -500.0f;
constexpr float kGrowSeconds = 0.2f;
constexpr float kFallSeconds = 0.4f;
constexpr float kRiseSeconds = 0.4f;
constexpr float kTurnHalfSeconds = 0.2f;

/// The vertical offset alone: a falling card keeps its horizontal position.
inline constexpr TweenProperty<LayoutRect, float> kOffsetY{
    [](const LayoutRect& r) { return r.anchoredPosition.y; },
    [](LayoutRect& r, const float& y) { r.anchoredPosition.y = y; }};

void ToLast(GameObject& object) {
    if (GameObject* parent = object.Parent()) object.SetSiblingIndex(parent->ChildCount() - 1);
}

}  // namespace

void CardController::OnCreate() {
    rectTransform = Owner().GetComponent<LayoutRect>();
    canvasGroup = Owner().GetComponent<OpacityGroup>();
    if (!rectTransform || !canvasGroup) {
        LogError("the object needs a layout rectangle and an OpacityGroup");
    }
    if (rectTransform) {
        rectTransform->anchorMin = kFrontMin;
        rectTransform->anchorMax = kFrontMax;
    }
    if (canvasGroup) canvasGroup->alpha = 0.0f;
    Owner().SetSiblingIndex(0);
    if (!gameCanvasController)
        LogError("no gameCanvasController was handed over (the stage screen at \"/Game Canvas\")");
    audioSource = Owner().GetComponent<AudioPlayer>();
}

// All four tweens last equally long, so the completion of the returned opacity tween stands for
// the whole motion. Callers pass CanMoveTo first, which checks the two references used here.
Tween& CardController::GrowTo(Vec2 anchorMin, Vec2 anchorMax, float scale, float alpha) {
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*rectTransform, kAnchorMin, anchorMin, kGrowSeconds);
    tweens.To(*rectTransform, kAnchorMax, anchorMax, kGrowSeconds);
    tweens.To(*rectTransform, kScale, Vec2{scale, scale}, kGrowSeconds);
    return tweens.To(*canvasGroup, kOpacity, alpha, kGrowSeconds);
}

void CardController::SetQuiz(const Quiz& newQuiz, int sequence, int amount) {
    // Both faces are hidden before the data changes; the new question appears when a move shows
    // the QUIZ face.
    ShowSubPanel(SubPanelType::NONE);
    quiz = newQuiz;
    currentQuizSequence = sequence;
    maxQuizAmount = amount;
}

// A refused move leaves the card's position as it was, and its callback is not run.
bool CardController::CanMoveTo(PositionType type) const {
    if (type != PositionType::NONE && type != PositionType::FIRST && type != PositionType::SECOND) return false;
    if (!rectTransform || !canvasGroup) {
        LogError("cannot move without a layout rectangle and an OpacityGroup");
        return false;
    }
    return true;
}

void CardController::SetNextPosition(PositionType type, FinishedMove callback) {
    if (!CanMoveTo(type)) return;
    TweenEngine& tweens = GetWorld().Tweens();
    LayoutRect& rect = *rectTransform;
    OpacityGroup& group = *canvasGroup;
    // Recorded when the motion starts, not when it ends, so a further step taken during the motion
    // goes on from the target.
    currentPositionType = type;
    switch (type) {
        case PositionType::FIRST:
            ToLast(Owner());
            // The quiz face waits for the end of the growth, so the question cannot be answered
            // while the card is still coming forward.
            GrowTo(kFrontMin, kFrontMax, 1.0f, 1.0f).OnComplete([this, done = std::move(callback)] {
                ShowSubPanel(SubPanelType::QUIZ);
                if (done) done();
            });
            break;
        case PositionType::SECOND:
            // A card that fell earlier still has the offset of -500 from that move and is
            // inactive; both are undone before it fades in at the back.
            rect.anchoredPosition = {0.0f, 0.0f};
            ShowSubPanel(SubPanelType::NONE);
            Owner().SetActive(true);
            group.alpha = 0.0f;
            rect.anchorMin = kBackMin;
            rect.anchorMax = kBackMax;
            rect.scale = {kBackScale, kBackScale};
            tweens.To(group, kOpacity, kBackOpacity, kGrowSeconds).OnComplete([done = std::move(callback)] {
                if (done) done();
            });
            break;
        case PositionType::NONE:
            tweens.To(rect, kOffsetY, kAwayOffset, kFallSeconds).SetEase(Ease::IN_BACK);
            tweens.To(group, kOpacity, 0.0f, kFallSeconds)
                .SetEase(Ease::IN_BACK)
                .OnComplete([this, done = std::move(callback)] {
                    ShowSubPanel(SubPanelType::NONE);
                    Owner().SetActive(false);
                    if (done) done();
                });
            break;
    }
}

// Reverses the forward steps: a fallen card rises again, the front card shrinks to the back, and
// the back card is lifted out. Unlike the forward move, FIRST shows the quiz face at once, while
// the card is still rising.
void CardController::SetPreviousPosition(PositionType type, FinishedMove callback) {
    if (!CanMoveTo(type)) return;
    TweenEngine& tweens = GetWorld().Tweens();
    LayoutRect& rect = *rectTransform;
    OpacityGroup& group = *canvasGroup;
    currentPositionType = type;
    switch (type) {
        case PositionType::FIRST:
            Owner().SetActive(true);
            ToLast(Owner());
            ShowSubPanel(SubPanelType::QUIZ);
            tweens.To(group, kOpacity, 1.0f, kGrowSeconds);
            tweens.To(rect, kOffsetY, 0.0f, kRiseSeconds)
                .SetEase(Ease::OUT_BACK)
                .OnComplete([done = std::move(callback)] {
                    if (done) done();
                });
            break;
        case PositionType::SECOND:
            ShowSubPanel(SubPanelType::NONE);
            GrowTo(kBackMin, kBackMax, kBackScale, kBackOpacity).OnComplete([done = std::move(callback)] {
                if (done) done();
            });
            break;
        case PositionType::NONE:
            // Zero-length tweens rather than plain writes, so the lifted pose lands in the tween
            // phase like every other motion's values and the callback comes from a completion.
            tweens.To(rect, kAnchorMin, kLiftedMin, 0.0f);
            tweens.To(rect, kAnchorMax, kLiftedMax, 0.0f);
            tweens.To(rect, kScale, Vec2{kLiftedScale, kLiftedScale}, 0.0f);
            tweens.To(group, kOpacity, 0.0f, 0.0f).OnComplete([this, done = std::move(callback)] {
                Owner().SetActive(false);
                // Once hidden, the card takes the pose of one that has fallen, with front anchors,
                // full scale and an offset of -500, since FIRST in this method animates only the
                // offset and the opacity.
                if (rectTransform) {
                    rectTransform->anchoredPosition = {0.0f, kAwayOffset};
                    rectTransform->anchorMin = kFrontMin;
                    rectTransform->anchorMax = kFrontMax;
                    rectTransform->scale = {1.0f, 1.0f};
                }
                if (done) done();
            });
            break;
    }
}

// The cycle is NONE, SECOND, FIRST and back to NONE, so three calls bring a card round.
CardController* CardController::MoveToNext(FinishedMove callback) {
    switch (currentPositionType) {
        case PositionType::NONE:
            SetNextPosition(PositionType::SECOND, std::move(callback));
            break;
        case PositionType::SECOND:
            SetNextPosition(PositionType::FIRST, std::move(callback));
            break;
        case PositionType::FIRST:
            SetNextPosition(PositionType::NONE, std::move(callback));
            break;
    }
    return this;
}

// The cycle runs the other way, NONE, FIRST, SECOND, NONE, so one call takes back one MoveToNext:
// a card that went from SECOND to FIRST returns to SECOND.
CardController* CardController::MoveToPrevious(FinishedMove callback) {
    switch (currentPositionType) {
        case PositionType::NONE:
            SetPreviousPosition(PositionType::FIRST, std::move(callback));
            break;
        case PositionType::SECOND:
            SetPreviousPosition(PositionType::NONE, std::move(callback));
            break;
        case PositionType::FIRST:
            SetPreviousPosition(PositionType::SECOND, std::move(callback));
            break;
    }
    return this;
}

void CardController::AskToQuit(std::function<void()> onCancel) {
    // Made under the card's parent rather than under the card, so that the card's own scaling and
    // fading do not carry over to the popup.
    GameObject* popupObject = SceneLoader::Instantiate(GetWorld(), confirmPopupPanelTemplate, Owner().Parent());
    ConfirmPopupController* popup = popupObject ? popupObject->GetComponent<ConfirmPopupController>() : nullptr;
    if (!popup) {
        LogError("confirmPopupPanelTemplate \"" + confirmPopupPanelTemplate.path + "\" gave no ConfirmPopupController");
        if (popupObject) GetWorld().Destroy(popupObject);
        // The buttons were switched off for the question; without it they must come back.
        if (onCancel) onCancel();
        return;
    }
    bool english = !ChangeLanguage::ins || ChangeLanguage::ins->isEnglish;
    std::string message = english ? "Do you want to quit?" : "Çıkmak mı istiyorsun?";
    // The confirm action holds its own reference to the stage, so it does not need the card to be
    // there still when the player answers.
    Ref<GameCanvasController> stage = gameCanvasController;
    popup->Show(
        message, ConfirmPopupController::ConfirmType::NORMAL, true,
        [stage] {
            if (stage) {
                stage->FinishGame();
            } else {
                Log::Error("quit confirmed, but the stage controller is gone");
            }
        },
        std::move(onCancel));
}

// The faces change about 3.2 s after the call: 3 s of waiting and 0.2 s for the first half of the
// turn; the second half ends at 3.4 s. fillResult runs after ShowSubPanel, so it works on a face
// that is already shown.
void CardController::TurnToResultLater(bool isCorrect, std::function<void(bool)> fillResult) {
    // The card's result waits on real time: a paused game clock does not hold it back.
    constexpr float kResultDelaySeconds = 3.0f;
    if (!isCorrect) Shake();
    After(kResultDelaySeconds, [this, isCorrect, fill = std::move(fillResult)] {
        TurnOver([this, isCorrect, fill] {
            ShowSubPanel(SubPanelType::NEXT);
            if (fill) fill(isCorrect);
        });
    });
}

// turn runs when the horizontal scale has reached 0 and nothing of the card can be seen, which
// hides the change of face; only then does the card open again. rectTransform is tested once more
// because the completion comes later.
void CardController::TurnOver(std::function<void()> turn) {
    if (!rectTransform) {
        LogError("cannot turn without a layout rectangle");
        return;
    }
    GetWorld()
        .Tweens()
        .To(*rectTransform, kScaleX, 0.0f, kTurnHalfSeconds)
        .SetEase(Ease::IN_BACK)
        .OnComplete([this, turn = std::move(turn)] {
            if (turn) turn();
            if (rectTransform)
                GetWorld().Tweens().To(*rectTransform, kScaleX, 1.0f, kTurnHalfSeconds).SetEase(Ease::OUT_BACK);
        });
}

void CardController::Shake() {
    if (!rectTransform) return;
    // Ten full oscillations: the punch counts swings to either side, two to an oscillation.
    constexpr int kOscillations = 10;
    GetWorld().Tweens().Punch(*rectTransform, kRotation, 10.0f, 0.5f, 2 * kOscillations, 1.0f);
}

void CardController::Reflect(TypeBuilder<CardController>& type) {
    type.Field("confirmPopupPanelTemplate", &CardController::confirmPopupPanelTemplate)
        .Field("gameCanvasController", &CardController::gameCanvasController);
}

}  // namespace qd
