#pragma once
// The base of every card of the stage screen's deck. It owns the card's place in the deck and the
// animated motions between the three places, and the quiz it carries; the concrete cards (quiz
// card, description cards) supply the content through ShowSubPanel.
//
// Places: FIRST is the front card (full size, opaque, drawn above its siblings, content shown);
// SECOND the card behind (smaller, raised, half transparent, content hidden); NONE away (switched
// off). Forward: NONE -> SECOND -> FIRST -> NONE; backward: NONE -> FIRST -> SECOND -> NONE.
//
// A new card is switched on but transparent, at the front anchor box, drawn beneath its siblings,
// at NONE. The recorded place is written before any animation of a motion runs. A motion never
// cancels an earlier one of the same card: both run to their ends and both callbacks run.
//
// NOTE: the card never destroys itself; the stage controller does. A motion of a destroyed card is
// dropped with its callback.
//
// NOTE: CardController is registered as an abstract base: scenes place the concrete cards, which
// inherit its fields and methods with Base<CardController>().

#include <cstdint>
#include <functional>

#include "content/Quiz.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

class GameCanvasController;

class CardController : public Component {
    QD_COMPONENT(CardController)
public:
    enum class PositionType : std::int32_t { NONE = 0, FIRST = 1, SECOND = 2 };
    enum class SubPanelType : std::int32_t { NONE = 0, QUIZ = 1, NEXT = 2 };
    using FinishedMove = std::function<void()>;

    /// The audio player on the card's own object, found at creation.
    Ref<AudioPlayer> audioSource;
    /// The confirm popup the concrete cards make to ask before quitting.
    TemplateRef confirmPopupPanelTemplate;
    /// The place the card rests in or is moving to.
    PositionType currentPositionType = PositionType::NONE;
    /// The card's own layout rectangle and opacity group, found at creation.
    Ref<LayoutRect> rectTransform;
    Ref<OpacityGroup> canvasGroup;
    /// The stage controller, authored ("/Game Canvas") so that a renamed stage screen fails the
    /// load of the card's template instead of the first answer.
    Ref<GameCanvasController> gameCanvasController;
    /// The quiz the card carries, its zero-based place in the stage and the stage's quiz count.
    Quiz quiz;
    std::int32_t currentQuizSequence = 0;
    std::int32_t maxQuizAmount = 0;

    /// Shows the content of `type` and hides the other content sub-panels.
    virtual void ShowSubPanel(SubPanelType type) = 0;
    /// Shows NONE, then stores the quiz, its zero-based place in the stage and the stage's quiz count.
    virtual void SetQuiz(const Quiz& quiz, int currentQuizSequence, int maxQuizAmount);

    /// The forward motion into `type`; `callback` (may be empty) runs once when it has finished.
    void SetNextPosition(PositionType type, FinishedMove callback = nullptr);
    /// The backward motion into `type`.
    void SetPreviousPosition(PositionType type, FinishedMove callback = nullptr);
    /// The next place of the forward cycle; returns the card.
    CardController* MoveToNext(FinishedMove callback = nullptr);
    /// The next place of the backward cycle; returns the card.
    CardController* MoveToPrevious(FinishedMove callback = nullptr);

    /// Whether the card offers its way out now, so that back and the stage's quit button could ask
    /// the quit question from it. Nothing by default.
    virtual bool CanAskToQuit() const { return false; }
    /// Asks the quit question as the card's own way out does, when CanAskToQuit; false, and
    /// nothing done, otherwise. A second call while the question is open does nothing.
    virtual bool AskToQuitNow() { return false; }

    static void Reflect(TypeBuilder<CardController>& type);

protected:
    /// Finds the rectangle, opacity group and audio player and puts the card at
    /// the front anchor box, transparent, beneath its siblings. Overrides run this first.
    void OnCreate() override;

    /// Makes a confirm popup from confirmPopupPanelTemplate under the card's parent and asks the
    /// quit question: confirm finishes the stage, cancel runs `onCancel`. Shared by every card.
    void AskToQuit(std::function<void()> onCancel);
    /// Squeezes the card shut (x scale to 0), runs `turn` and opens it again: the card's flip.
    void TurnOver(std::function<void()> turn);
    /// False (logged when the card lacks its rectangle or opacity group) when no motion can run.
    bool CanMoveTo(PositionType type) const;
    /// Tweens the card's anchor box, scale and opacity together over 0.2 s, as a card taking a
    /// place in the deck does; returns the opacity tween, for its completion. Needs CanMoveTo.
    Tween& GrowTo(Vec2 anchorMin, Vec2 anchorMax, float scale, float alpha);
    /// A short rotation shake of the card.
    void Shake();
    /// After an answer is judged and the stage's panel tinted: shakes on a wrong answer, and 3 s
    /// later (real time) turns the card to its result side, where `fillResult(isCorrect)` fills it.
    void TurnToResultLater(bool isCorrect, std::function<void(bool isCorrect)> fillResult);
};

}  // namespace qd
