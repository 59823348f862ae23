#pragma once
// The menu screen ("/Main Canvas"): title logo, subtitle, next stage number, heart counter, the
// play button (or the all-cleared label once every stage is cleared, or a message when the quiz
// table cannot be read) and the buttons of the levels, settings and shop popups.
//
// The first time it is shown in a run it plays its entrance (logo 2 s, then everything else
// fades in; usable 3.0 s after it is shown); every later return from the stage screen fades the
// dim panel away over 1.0 s. Play spends a heart and asks the canvas manager for the saved stage,
// or shakes the heart counter when none is left. At most one popup is open, over the dark panel.
//
// The main buttons are interactable exactly while `state` is IDLE; the popup buttons do not look
// at `state`. Back (Escape / Android back) closes the innermost open panel (the shop's
// not-enough-coins panel before the shop) and does nothing on the bare menu. Nothing closes the
// lucky spin while its wheel turns.
//
// Delayed calls run on real time; tweens use the library's default ease unless named.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "hearts/Heart.h"
#include "screens/LevelsPopupController.h"
#include "screens/QuizLogo.h"
#include "screens/SettingsPopupController.h"
#include "screens/ShopPopupController.h"
#include "ui/CircleEffect.h"
#include "ui/Element.h"
#include "ui/PopupController.h"

namespace qd {

class CanvasManager;

class MainCanvasController : public Component {
    QD_COMPONENT(MainCanvasController)
public:
    enum class State { IDLE = 0, BUSY = 1, NONE = 2 };
    using DidFinishedInitialize = std::function<void()>;
    using DidFinishedStopCanvas = std::function<void()>;

    /// The number of the next stage; its object also carries an Element.
    Ref<TextLabel> levelText;
    Ref<LevelsPopupController> levelsPopupController;
    Ref<SettingsPopupController> settingsPopupController;
    Ref<ShopPopupController> shopPopupController;
    /// The profile panel, opened by the profile button.
    Ref<PopupController> profilePopupController;
    Ref<QuizLogo> logo;
    Ref<Heart> heart;
    Ref<GameObject> playButtonObject;
    /// Shown instead of the play button once every stage is cleared.
    Ref<GameObject> allClearTextObject;
    /// Shown instead of both when the quiz table of the current language cannot be read.
    Ref<GameObject> contentErrorTextObject;
    /// The practice buttons (on the menu, in the levels popup): offered once a stage is cleared.
    std::vector<Ref<GameObject>> practiceButtonObjects;
    Ref<CircleEffect> playButtonCircleEffect;
    Ref<CircleEffect> shopButtonCircleEffect;
    /// The menu's main buttons; each object also carries a Button.
    std::vector<Ref<Element>> mainButtons;
    Ref<Element> subTitle;
    /// Covers the menu while the screens change.
    Ref<Element> dimPanel;
    /// Behind the open popup.
    Ref<Element> darkPanel;
    Ref<Element> waitPopupPanel;
    /// The daily bonus (the coin reward panel), opened by itself the first time the menu becomes
    /// usable on a new local day.
    Ref<PopupController> dailyBonusPopup;
    Ref<PopupController> luckySpinPopup;
    /// Says where hearts come from, after the shake of a refused play.
    Ref<Element> noHeartHint;
    /// The screens' root, which opens the stage and practice screens: authored ("/Canvas
    /// Manager") so that a renamed root fails the load rather than the press of play.
    Ref<CanvasManager> canvasManager;
    /// The open popup, or absent.
    Ref<PopupController> currentPopupController;
    State state = State::NONE;
    /// True once the entrance has finished; it runs once per run.
    bool isInitialized = false;

    /// Called by the canvas manager each time the menu becomes the shown screen.
    void StartMainCanvas();
    /// Before the canvas manager leaves the menu: `immediately` false fades the dim panel in
    /// over 0.4 s, then calls back; true shows it at once and calls back 0.4 s later. A menu that
    /// never finished its entrance calls back at once.
    void StopCanvas(bool immediately, DidFinishedStopCanvas callback);

    void OnClickPlayButton();
    void OnClickLevelsButton();
    void OnClickSettingsButton();
    void OnClickShopButton();
    /// Opens the lucky spin; from another popup (the shop) it takes that popup's place.
    void OnClickSpinButton();
    /// A practice run over the cleared stages: closes the open popup and asks the canvas manager
    /// for the practice screen. No heart is spent; nothing happens before a stage is cleared.
    void OnClickPracticeButton();
    void OnClickProfileButton();
    /// Slides the open popup away and fades the dark panel out (0.4 s); nothing when none is open.
    void HideModalPanel();
    /// Closes the popup and opens the cleared stage `index` (from 0) for review.
    void ShowDescriptions(int index);
    void ShowWaitPopup();
    void HideWaitPopup();

    static void Reflect(TypeBuilder<MainCanvasController>& type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void CheckHeartAmount();
    /// The main buttons are interactable exactly while the state is IDLE.
    void ApplyButtonState();
    /// BUSY, with the main buttons inert at once.
    void SetBusy();
    void CheckPlayButtonState();
    void CheckPracticeButtons();
    void Initialize(DidFinishedInitialize callback);
    /// Opens `popup` unless one is open already.
    void OpenPopup(PopupController* popup, const char* which);
    /// CanvasManager::ShowGame(levelIndex) on canvasManager.
    void ShowGame(int levelIndex);
    bool OnKey(std::string_view key);
    /// Whether the open popup must stay open now (the lucky spin while its wheel turns).
    bool PopupHeldOpen() const;
    /// The menu is usable again: opens the daily bonus when it is due.
    void BecomeIdle();
    void ShowNoHeartHint();
    int hintShows = 0;
};

}  // namespace qd
