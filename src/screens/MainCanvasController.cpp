/*
 * Runs the menu screen: its one-time entrance, its return from a stage or practice run, its popups
 * and the ways out to play. The state decides whether presses count: play, practice and review
 * make it busy, and it becomes idle again through BecomeIdle once the menu is back, or at once
 * when the action fails. On the way out CanvasManager is asked for the switch, and it calls
 * StopCanvas here before swapping the roots. One popup at a time is held in
 * currentPopupController, over a shared dark panel.
 */
#include "screens/MainCanvasController.h"

#include <string>

#include "content/CSVReader.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "rewards/DailyBonus.h"
#include "rewards/luckyspin.h"
#include "screens/CanvasManager.h"

namespace qd {
namespace {
constexpr float kLogoSeconds = 2.0f;
// Counted from the start of the logo's 2 s, so the rest of the menu begins to fade in 0.5 s after
// the logo is complete. Adding kUsableDelay, the buttons become usable about 3 s after the
// entrance begins.
constexpr float kEntranceDelay = 2.5f;
constexpr float kFadeInSeconds = 0.5f;
constexpr float kUsableDelay = 0.5f;
constexpr float kReturnSeconds = 1.0f;
// Used by both branches of StopCanvas, as the fade's length or as the pause after an instant dim,
// so leaving takes 0.4 s either way.
constexpr float kLeaveSeconds = 0.4f;
constexpr float kPanelSeconds = 0.4f;
constexpr float kWaitSeconds = 0.5f;
constexpr float kHintSeconds = 3.0f;

/// The stage count of the current language's table; 0 (logged by the reader) when there is none.
std::int32_t TotalStage() {
    // Each call builds a new reader, so the count follows a change of language, but asking is not
    // free.
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    return reader ? reader->TotalStage() : 0;
}

/// Whether the current language's table reads and holds at least one stage.
bool HasQuizContent() { return TotalStage() >= 1; }
}  // namespace

void MainCanvasController::OnCreate() {
    // The router skips the handler while the menu screen is switched off.
    KeyHandlers::Add(*this, [this](std::string_view key) { return OnKey(key); });
}

void MainCanvasController::OnStart() {
    // Sound and vibration start switched on. Testing for the key first keeps a 0 that the player
    // has saved.
    if (!Prefs::HasKey(PrefKeys::PLAY_SOUND)) Prefs::SetInt(PrefKeys::PLAY_SOUND, 1);
    if (!Prefs::HasKey(PrefKeys::VIBRATION)) Prefs::SetInt(PrefKeys::VIBRATION, 1);
    if (dailyBonusPopup) DailyBonus::WriteFirstDay();
}

// Repeated every frame, so code that sets the state back to IDLE need not touch the buttons: they
// work again from the next frame. Going busy cannot wait that long, hence the direct call in
// SetBusy.
void MainCanvasController::OnFrame() { ApplyButtonState(); }

void MainCanvasController::ApplyButtonState() {
    const bool usable = state == State::IDLE;
    for (const Ref<Element>& element : mainButtons) {
        if (!element) continue;
        if (auto* button = element->Owner().GetComponent<Button>()) button->interactable = usable;
    }
}

void MainCanvasController::SetBusy() {
    // In the press itself: presses queued behind it in the same frame find the buttons inert.
    state = State::BUSY;
    ApplyButtonState();
}

bool MainCanvasController::OnKey(std::string_view key) {
    // With no popup open the key is left unhandled.
    if (key != "back" || !currentPopupController) return false;
    // The innermost panel first: the shop's not-enough-coins panel before the shop.
    ShopPopupController* shop = shopPopupController.Get();
    if (shop && currentPopupController.Get() == shop && shop->CloseInnerPanel()) return true;
    // The key counts as handled even when a turning wheel makes this call refuse to close the
    // panel.
    HideModalPanel();
    return true;
}

bool MainCanvasController::PopupHeldOpen() const {
    // The wheel pays where the player sees it: nothing closes its panel while it turns.
    const luckyspin* spin =
        currentPopupController ? currentPopupController->Owner().GetComponent<luckyspin>() : nullptr;
    return spin && spin->IsTurning();
}

void MainCanvasController::CheckHeartAmount() {
    const std::int32_t stageIndex = Informations::StageIndex();
    const std::int32_t heartAmount = Informations::HeartAmount();
    if (levelText) {
        levelText->text = std::to_string(stageIndex + 1);
    } else {
        LogError("no levelText for the stage number");
    }
    if (heart) {
        heart->SetHeartAmount(heartAmount);
    } else {
        LogError("no heart counter");
    }
    // At most one button pulses. With 50 stages, index 50 gives none; index 10 with 0 hearts
    // pulses the shop, and with 3 hearts the play button. An unreadable table counts 0 stages, so
    // nothing pulses then either.
    bool playPulses = false;
    bool shopPulses = false;
    if (stageIndex >= TotalStage()) {
        // everything cleared: nothing left to draw the eye to
    } else if (heartAmount <= 0) {
        shopPulses = true;
    } else {
        playPulses = true;
    }
    if (playButtonCircleEffect) playPulses ? playButtonCircleEffect->Play() : playButtonCircleEffect->Stop();
    if (shopButtonCircleEffect) shopPulses ? shopButtonCircleEffect->Play() : shopButtonCircleEffect->Stop();
}

void MainCanvasController::CheckPracticeButtons() {
    // Practice needs at least one cleared stage, which means a saved index of 1 or more, and a
    // table that can be read.
    const bool offered = Informations::StageIndex() >= 1 && TotalStage() >= 1;
    for (const Ref<GameObject>& button : practiceButtonObjects) {
        if (button) button->SetActive(offered);
    }
}

void MainCanvasController::CheckPlayButtonState() {
    // No table (or an empty one) is a failure, not every stage cleared: say so and offer no play.
    const bool readable = HasQuizContent();
    if (!readable)
        LogError("the quiz table of the current language has no stage that can be read; play is unavailable");
    // The index counts from 0 and equals the number of cleared stages: with 50 stages, 49 is still
    // playable and 50 means all clear. Exactly one of the play button, the all-clear text and the
    // error text is chosen.
    const bool playable = readable && Informations::StageIndex() < TotalStage();
    if (playButtonObject) playButtonObject->SetActive(playable);
    if (allClearTextObject) allClearTextObject->SetActive(readable && !playable);
    if (contentErrorTextObject) contentErrorTextObject->SetActive(!readable);
    // Also after the entrance has faded every main button in, the practice button included.
    CheckPracticeButtons();
}

void MainCanvasController::StartMainCanvas() {
    CheckHeartAmount();
    if (!dimPanel) {
        LogError("StartMainCanvas", "no dimPanel");
        return;
    }
    // A return from another screen. The menu stays busy until the dim panel has gone, 1 s later,
    // and only then is the play button brought up to date.
    if (isInitialized) {
        // Under the dim panel, so that a newly offered practice button fades in with the menu.
        CheckPracticeButtons();
        dimPanel->Hide(kReturnSeconds, [this] {
            CheckPlayButtonState();
            BecomeIdle();
        });
        return;
    }
    // The first entrance starts without the dim panel, since the logo and the buttons fade in by
    // themselves.
    dimPanel->Hide(0.0f);
    Initialize([this] { BecomeIdle(); });
}

void MainCanvasController::Initialize(DidFinishedInitialize callback) {
    if (logo) {
        logo->Show(kLogoSeconds);
    } else {
        LogError("no logo for the entrance");
    }
    // The lambda is mutable so that the callback can be moved on into the second timer; from a
    // const capture it would be copied.
    After(kEntranceDelay, [this, done = std::move(callback)]() mutable {
        if (subTitle) subTitle->Show(kFadeInSeconds, Ease::LINEAR);
        if (heart) heart->Show(kFadeInSeconds);
        if (levelText) {
            if (auto* element = levelText->Owner().GetComponent<Element>()) {
                element->Show(kFadeInSeconds, Ease::LINEAR);
            } else {
                LogError("levelText \"" + levelText->Owner().Path() + "\" carries no Element");
            }
        }
        for (const Ref<Element>& button : mainButtons) {
            if (button) button->Show(kFadeInSeconds, Ease::LINEAR);
        }
        // Must follow the loop above, which shows every main button whether or not it is on offer.
        CheckPlayButtonState();
        After(kUsableDelay, [this, finished = std::move(done)] {
            // The callback makes the menu idle just before isInitialized is set, in the same call.
            // Until then StopCanvas treats the menu as not yet entered.
            if (finished) finished();
            isInitialized = true;
        });
    });
}

void MainCanvasController::StopCanvas(bool immediately, DidFinishedStopCanvas callback) {
    // Without a finished entrance or a dim panel there is nothing to fade, but the callback still
    // runs, at once, because the caller's swap of screens depends on it.
    if (!isInitialized || !dimPanel) {
        if (isInitialized) LogError("StopCanvas", "no dimPanel");
        if (callback) callback();
        return;
    }
    if (immediately) {
        // The panel covers the menu at once, and the pause starts when that is done.
        dimPanel->Show(0.0f, Ease::LINEAR, [this, done = std::move(callback)]() mutable {
            After(kLeaveSeconds, [finished = std::move(done)] {
                if (finished) finished();
            });
        });
        return;
    }
    dimPanel->Show(kLeaveSeconds, Ease::LINEAR, [done = std::move(callback)] {
        if (done) done();
    });
}

void MainCanvasController::OnClickPlayButton() {
    if (state != State::IDLE) return;
    // Set before the heart is handled, so a second press cannot spend another one. After a
    // successful start the menu stays busy until StartMainCanvas brings it back.
    SetBusy();
    if (playButtonCircleEffect) playButtonCircleEffect->Stop();
    if (!heart) {
        LogError("OnClickPlayButton", "no heart counter");
        state = State::IDLE;
        return;
    }
    // With no hearts the menu stays busy while the counter shows its refusal; its callback then
    // frees the buttons and shows the hint.
    if (Informations::HeartAmount() <= 0) {
        heart->NotEnough([this] {
            state = State::IDLE;
            ShowNoHeartHint();
        });
        return;
    }
    // The index is read when the heart is spent, not at the press.
    heart->SubtractHeart([this] { ShowGame(Informations::StageIndex()); });
}

void MainCanvasController::OnClickPracticeButton() {
    // Also reached from the levels popup, whose buttons do not look at the state: one press only.
    if (state != State::IDLE) return;
    if (Informations::StageIndex() < 1) {
        LogError("OnClickPracticeButton", "no stage is cleared yet; nothing to practise");
        return;
    }
    // Looked up before SetBusy, so that a failure leaves the menu idle and usable.
    CanvasManager* manager = canvasManager.Get();
    if (!manager) {
        LogError("OnClickPracticeButton", "no canvasManager was handed over");
        return;
    }
    SetBusy();
    if (playButtonCircleEffect) playButtonCircleEffect->Stop();
    HideModalPanel();
    manager->ShowSlide();
}

void MainCanvasController::OpenPopup(PopupController* popup, const char* which) {
    // A request made while a popup is open is dropped without a log entry. OnClickSpinButton
    // therefore does its own replacement before coming here.
    if (currentPopupController) return;
    if (!popup) {
        LogError(std::string("no ") + which + " popup");
        return;
    }
    currentPopupController = popup->Show();
    if (darkPanel) darkPanel->Show(kPanelSeconds, Ease::IN_OUT_BACK);
}

void MainCanvasController::OnClickLevelsButton() { OpenPopup(levelsPopupController.Get(), "levels"); }
void MainCanvasController::OnClickSettingsButton() { OpenPopup(settingsPopupController.Get(), "settings"); }
void MainCanvasController::OnClickShopButton() { OpenPopup(shopPopupController.Get(), "shop"); }
void MainCanvasController::OnClickProfileButton() { OpenPopup(profilePopupController.Get(), "profile"); }
void MainCanvasController::OnClickSpinButton() {
    // From the shop (or another popup) the wheel takes its place over the same dark panel.
    PopupController* open = currentPopupController.Get();
    PopupController* spin = luckySpinPopup.Get();
    // If the wheel is already open, or an open panel must stay, control falls through to
    // OpenPopup, which then does nothing.
    if (open && spin && open != spin && !PopupHeldOpen()) {
        open->Hide(true);
        currentPopupController = spin->Show();
        return;
    }
    OpenPopup(spin, "lucky spin");
}

void MainCanvasController::BecomeIdle() {
    state = State::IDLE;
    // The bonus waits for a later return to the menu if a popup is already open.
    if (!dailyBonusPopup || currentPopupController || !DailyBonus::IsDue()) return;
    // The day and the bonus the panel pays when it opens are saved together.
    PreferenceBatch batch;
    DailyBonus::MarkShown();
    // The check above has ruled out both early returns of OpenPopup, so the day is not marked
    // without the panel being shown.
    OpenPopup(dailyBonusPopup.Get(), "daily bonus");
    batch.Commit();
}

void MainCanvasController::ShowNoHeartHint() {
    Element* hint = noHeartHint.Get();
    if (!hint) return;
    // Each showing takes a new number, and its timer hides the hint only if that number is still
    // the latest. Shown at 0 s and again at 2 s, the first timer fires at 3 s, finds 2 instead of
    // 1 and leaves the hint; the second hides it at 5 s.
    const int show = ++hintShows;
    // Cleared first, so that a repeated hint fades in anew.
    hint->Hide(0.0f);
    hint->Show(kWaitSeconds, Ease::LINEAR);
    After(kHintSeconds, [this, show] {
        if (show != hintShows) return;
        if (Element* h = noHeartHint.Get()) h->Hide(kWaitSeconds);
    });
}

void MainCanvasController::HideModalPanel() {
    if (!currentPopupController) return;
    if (PopupHeldOpen()) {
        LogInfo("HideModalPanel: the wheel is turning; its panel stays open");
        return;
    }
    // The counter and the pulsing button are refreshed on every close, since a popup may have
    // changed the hearts.
    CheckHeartAmount();
    currentPopupController->Hide(true);
    currentPopupController.Reset();
    if (darkPanel) darkPanel->Hide(kPanelSeconds);
}

// Called by name from a cleared stage button, with a stage index counted from 0. No heart is spent
// on this way to a stage, unlike OnClickPlayButton.
void MainCanvasController::ShowDescriptions(int index) {
    // The stage buttons sit in a popup and do not look at the state: the first press decides.
    if (state != State::IDLE) return;
    SetBusy();
    HideModalPanel();
    ShowGame(index);
}

void MainCanvasController::ShowGame(int levelIndex) {
    CanvasManager* manager = canvasManager.Get();
    if (!manager) {
        LogError("no canvasManager was handed over to open stage " + std::to_string(levelIndex + 1));
        // Both callers have made the menu busy; without this reset the buttons would stay inert.
        state = State::IDLE;
        return;
    }
    manager->ShowGame(levelIndex);
}

// The wait panel is independent of the popups: it is not recorded in currentPopupController, so
// the back key does not close it, and it leaves the state alone.
void MainCanvasController::ShowWaitPopup() {
    if (waitPopupPanel) waitPopupPanel->Show(kWaitSeconds, Ease::LINEAR);
}

void MainCanvasController::HideWaitPopup() {
    if (waitPopupPanel) waitPopupPanel->Hide(kWaitSeconds);
}

// LevelButton finds ShowDescriptions by the string given here, so a rename must be made in both
// places; the compiler will not notice a mismatch.
void MainCanvasController::Reflect(TypeBuilder<MainCanvasController>& type) {
    type.Field("levelText", &MainCanvasController::levelText)
        .Field("levelsPopupController", &MainCanvasController::levelsPopupController)
        .Field("settingsPopupController", &MainCanvasController::settingsPopupController)
        .Field("shopPopupController", &MainCanvasController::shopPopupController)
        .Field("profilePopupController", &MainCanvasController::profilePopupController)
        .Field("logo", &MainCanvasController::logo)
        .Field("heart", &MainCanvasController::heart)
        .Field("playButtonObject", &MainCanvasController::playButtonObject)
        .Field("allClearTextObject", &MainCanvasController::allClearTextObject)
        .Field("contentErrorTextObject", &MainCanvasController::contentErrorTextObject)
        .Field("practiceButtonObjects", &MainCanvasController::practiceButtonObjects)
        .Field("playButtonCircleEffect", &MainCanvasController::playButtonCircleEffect)
        .Field("shopButtonCircleEffect", &MainCanvasController::shopButtonCircleEffect)
        .Field("mainButtons", &MainCanvasController::mainButtons)
        .Field("subTitle", &MainCanvasController::subTitle)
        .Field("dimPanel", &MainCanvasController::dimPanel)
        .Field("darkPanel", &MainCanvasController::darkPanel)
        .Field("waitPopupPanel", &MainCanvasController::waitPopupPanel)
        .Field("dailyBonusPopup", &MainCanvasController::dailyBonusPopup)
        .Field("luckySpinPopup", &MainCanvasController::luckySpinPopup)
        .Field("noHeartHint", &MainCanvasController::noHeartHint)
        .Field("canvasManager", &MainCanvasController::canvasManager)
        .Method("StartMainCanvas", &MainCanvasController::StartMainCanvas)
        .Method("OnClickPlayButton", &MainCanvasController::OnClickPlayButton)
        .Method("OnClickLevelsButton", &MainCanvasController::OnClickLevelsButton)
        .Method("OnClickSettingsButton", &MainCanvasController::OnClickSettingsButton)
        .Method("OnClickProfileButton", &MainCanvasController::OnClickProfileButton)
        .Method("OnClickShopButton", &MainCanvasController::OnClickShopButton)
        .Method("OnClickSpinButton", &MainCanvasController::OnClickSpinButton)
        .Method("OnClickPracticeButton", &MainCanvasController::OnClickPracticeButton)
        .Method("HideModalPanel", &MainCanvasController::HideModalPanel)
        .Method("ShowDescriptions", &MainCanvasController::ShowDescriptions)
        .Method("ShowWaitPopup", &MainCanvasController::ShowWaitPopup)
        .Method("HideWaitPopup", &MainCanvasController::HideWaitPopup);
}

}  // namespace qd
