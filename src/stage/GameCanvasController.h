#pragma once
// Runs one stage on the stage screen ("/Game Canvas"): loads the stage's quiz list, opens it with
// the level banner, deals the cards onto the game panel, steps them forward and backward when the
// cards ask, tints the panel after each answer, and after the last quiz shows the stage-clear
// banner, advances the saved stage index and goes straight on to the next stage. On a quit it
// sends the cards away and hands back to the canvas manager; after the table's last stage it says
// so in a confirm popup.
//
// A stage is played when its index equals the saved stage index (quiz cards) and reviewed
// otherwise (the description-card template). Every card and banner it creates it also destroys.
// References to destroyed cards test empty and are relied on as such.
//
// NOTE: one step at a time: the cards switch their buttons off before they call NextQuiz,
// PreviousQuiz or FinishGame, and the controller does not guard against overlapping steps.
//
// Keys: 1-4 press the front card's answer buttons, Enter its next or continue button, Escape/back
// its finish or exit button; each only when that button could be clicked now. Back during an
// unanswered quiz asks the quit question with the countdown held, and on the right answer's
// result side (no finish button there) asks it as finish would.
//
// The quit button (optional; phones have no Escape) does what back does, through OnClickQuitButton.
// It shows only while a card is at rest at the front and no question is open over the stage, and
// takes presses only while the card can ask; the rest of the time with a card in front (an answer
// being judged, the card turning) it stays in its corner, faded. Its state follows the stage in
// the frame step rather than being set at each place that changes it: a card, a popup or a banner
// changes what can be quit in many places, and none of them has to know of the button.
//
// NOTE: a stage whose quiz cannot be read (an empty line, a broken row, no table) would leave the
// player on an empty screen after a heart was spent to open it. The controller logs it, gives the
// heart back when the stage was opened from the menu as the played stage, and returns to the menu.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "content/Quiz.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "stage/CardController.h"
#include "stage/LevelBox.h"
#include "ui/Palette.h"

namespace qd {

class GameCanvasController : public Component {
    QD_COMPONENT(GameCanvasController)
public:
    using DidFinishedStopCanvas = std::function<void()>;

    static constexpr Color kCorrectColor = Palette::LIGHT_BLUE;
    static constexpr Color kIncorrectColor = Palette::DARK_BLUE;
    static constexpr Color kRestColor = Palette::PINK;

    /// The parent of every card and banner; its image carries the background colour.
    Ref<LayoutRect> gamePanel;
    TemplateRef levelBoxTemplate;
    TemplateRef quizCardTemplate;
    TemplateRef descriptionCardTemplate;
    TemplateRef stageClearTemplate;
    TemplateRef confirmPopupTemplate;
    /// How long a wrong answer vibrates, in milliseconds (where vibration is on).
    std::int32_t missVibrationMs = 120;
    /// Coins for playing (StageRewards): a first-try clear's coins and the streak's bonuses.
    std::int32_t firstTryCoins = 3;
    std::vector<std::int32_t> streakSteps{5, 10};
    std::vector<std::int32_t> streakBonusCoins{10, 25};
    /// The 50:50 lifeline's price in coins.
    std::int32_t lifelinePrice = 5;
    /// The on-screen way out, whose object carries an OpacityGroup; none: back alone.
    Ref<Button> quitButton;
    /// The image on gamePanel, found at creation.
    Ref<Image> gamePanelImage;
    Ref<LevelBox> levelBox;
    /// The card at the front, the card behind it, and a card away from the deck.
    Ref<CardController> firstQuizCard;
    Ref<CardController> secondQuizCard;
    Ref<CardController> tempQuizCard;
    /// Zero-based index in quizList of the quiz on the front card.
    std::int32_t currentQuizSequence = 0;
    std::vector<Quiz> quizList;

    /// Starts the zero-based stage `levelIndex` (the canvas manager calls it after a press).
    void StartGameCanvas(int levelIndex);
    /// Calls `callback` at once, if present; nothing else.
    void StopCanvas(DidFinishedStopCanvas callback);
    /// How the stage screen goes back to the menu. The screen above that switches between the two
    /// hands it over, so this folder never names it; without one, leaving a stage logs an error.
    void SetShowMain(std::function<void()> showMainCallback);
    /// Forward step; after the last quiz, stage clear.
    void NextQuiz();
    /// Backward step; nothing at the first quiz.
    void PreviousQuiz();
    /// The panel turns light blue (right) or dark blue (wrong) and, 3 s later, back to pink.
    void ChangeBackgrounColor(bool isCorrect);
    /// Sends the cards away and returns to the menu: after 0.4 s, or 0.6 s with a card behind.
    void FinishGame();
    /// Every stage is cleared: the cards go and a confirm popup says so.
    void AllClearGame();
    /// The played stage's quiz was missed (a wrong answer or a time-out): its clear pays no
    /// first-try coins and the streak ends. Nothing during a review.
    void NoteMiss();
    /// The quit button: what back does on the stage screen. A press when nothing can be quit
    /// (a banner, cards on the move, the question already open) does nothing.
    void OnClickQuitButton();

    static void Reflect(TypeBuilder<GameCanvasController>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    /// `fromPress`: opened from the menu (a heart was spent on it) rather than after a stage clear.
    void StartStage(int levelIndex, bool fromPress);
    void InitializeQuizCard(int levelIndex);
    /// A card from `tmpl` on the game panel, or null (logged).
    CardController* CreateCard(const TemplateRef& tmpl);
    void ClearStage();
    /// The backward step's end: the front card goes behind and the away card, given the previous
    /// quiz, comes to the front.
    void StepFrontCardBack();
    void GiveUpStage(int levelIndex, bool fromPress, const std::string& what);
    /// Back to the menu through the callback handed over by SetShowMain.
    void ShowMain();
    std::function<void()> showMain;
    /// The stage on screen, -1 before the first.
    std::int32_t stageOnScreen = -1;
    void DestroyCard(const Ref<CardController>& card);
    /// Clicks the first clickable button of the front card bound to one of `methods` (with `arg`).
    bool PressFrontButton(std::initializer_list<std::string_view> methods, std::optional<double> arg);
    bool OnKey(std::string_view key);
    /// The front card's quit question, when a card rests at the front and can ask it.
    bool AskToQuitFromFrontCard();

    enum class QuitButtonState : std::int32_t { HIDDEN, FADED, READY };
    QuitButtonState WantedQuitButtonState() const;
    /// A confirm popup over the stage (the quit question, the all-cleared message).
    bool PopupOpen() const;
    /// Fades the quit button to `state` (at once when `immediately`).
    void SetQuitButtonState(QuitButtonState state, bool immediately);
    Ref<OpacityGroup> quitGroup;
    QuitButtonState quitButtonState = QuitButtonState::HIDDEN;
};

}  // namespace qd
