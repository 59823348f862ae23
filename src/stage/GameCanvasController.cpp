/*
 * Runs one stage at a time: reads its quizzes, shows the level banner, deals cards onto the game
 * panel and steps through the quizzes until the stage is cleared or left. Two card objects are
 * reused for the whole stage, passing through firstQuizCard (front), secondQuizCard (behind) and
 * tempQuizCard (on its way out or waiting to return). The steps are chained through motion
 * callbacks, so those references and currentQuizSequence change as motions finish, not when a
 * button is pressed. Clearing leads to the next stage or the all-cleared message. SetShowMain must
 * have been called before a path back to the menu can work.
 */
#include "stage/GameCanvasController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "content/CSVReader.h"
#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/PreferenceBatch.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TweenProperties.h"
#include "stage/StageClear.h"
#include "stage/StageRewards.h"
#include "ui/ConfirmPopupController.h"

namespace qd {
namespace {

using PositionType = CardController::PositionType;

constexpr float kLevelBoxZoomSeconds = 0.3f;
constexpr float kStageClearDuration = 3.0f;
constexpr float kAfterClearSeconds = 0.5f;
constexpr float kTintSeconds = 0.2f;
constexpr float kTintHoldSeconds = 3.0f;
constexpr float kTintReturnSeconds = 1.0f;
constexpr float kSecondCardQuitDelay = 0.2f;
constexpr float kQuitFadeSeconds = 0.2f;
// Faded, the button still says where the way out is while it cannot be taken.
constexpr float kQuitFadedAlpha = 0.35f;

}  // namespace

void GameCanvasController::OnCreate() {
    if (gamePanel) gamePanelImage = gamePanel->Owner().GetComponent<Image>();
    if (!gamePanel || !gamePanelImage) {
        LogError("gamePanel with an Image is required");
    }
    // Skipped by the router while the stage screen is switched off.
    KeyHandlers::Add(*this, [this](std::string_view key) { return OnKey(key); });
    if (quitButton) {
        quitGroup = quitButton->Owner().GetComponent<OpacityGroup>();
        if (!quitGroup) LogError("quitButton needs an OpacityGroup on its object; the button stays as authored");
    }
    // Starts hidden without a fade; OnFrame brings the button in once a card is at the front.
    SetQuitButtonState(QuitButtonState::HIDDEN, true);
}

void GameCanvasController::OnFrame() {
    // The wanted state is worked out anew every frame, so cards and popups need not report their
    // changes. Acting only on a difference keeps the fade from restarting each frame.
    if (QuitButtonState wanted = WantedQuitButtonState(); wanted != quitButtonState) SetQuitButtonState(wanted, false);
}

void GameCanvasController::OnDeactivate() { SetQuitButtonState(QuitButtonState::HIDDEN, true); }

// A card records its new place before its animation runs, so the button appears as the card starts
// towards the front and hides as soon as it starts to leave.
GameCanvasController::QuitButtonState GameCanvasController::WantedQuitButtonState() const {
    const CardController* card = firstQuizCard.Get();
    if (!card || card->currentPositionType != PositionType::FIRST || PopupOpen()) return QuitButtonState::HIDDEN;
    return card->CanAskToQuit() ? QuitButtonState::READY : QuitButtonState::FADED;
}

// Looks at the children of the two objects popups are made under. A popup that is switched off
// does not count.
bool GameCanvasController::PopupOpen() const {
    bool open = false;
    auto look = [&open](GameObject& child) {
        if (child.ActiveInHierarchy() && child.GetComponent<ConfirmPopupController>()) open = true;
    };
    // The quit question opens on the game panel, the all-cleared message on the screen itself.
    if (gamePanel) gamePanel->Owner().ForEachChild(look);
    Owner().ForEachChild(look);
    return open;
}

void GameCanvasController::SetQuitButtonState(QuitButtonState state, bool immediately) {
    // Recorded even when there is no opacity group, otherwise OnFrame would see a difference and
    // call again every frame.
    quitButtonState = state;
    OpacityGroup* group = quitGroup.Get();
    if (!group) return;
    TweenEngine& tweens = GetWorld().Tweens();
    // An earlier fade would go on driving the same opacity, and the completion of a fade-out could
    // switch the object off after the button was wanted again.
    tweens.Kill(*group);
    // Only a button that can ask takes presses; otherwise a tap goes through to what lies below.
    group->interactable = state == QuitButtonState::READY;
    group->blocksInput = state == QuitButtonState::READY;
    const float alpha = state == QuitButtonState::READY   ? 1.0f
                        : state == QuitButtonState::FADED ? kQuitFadedAlpha
                                                          : 0.0f;
    GameObject& object = group->Owner();
    if (state != QuitButtonState::HIDDEN) object.SetActive(true);
    if (immediately) {
        group->alpha = alpha;
        if (state == QuitButtonState::HIDDEN) object.SetActive(false);
        return;
    }
    Tween& fade = tweens.To(*group, kOpacity, alpha, kQuitFadeSeconds);
    if (state == QuitButtonState::HIDDEN) {
        // The object stays on until the fade has ended, since switching it off now would cut the
        // fade short.
        Ref<GameObject> faded = &object;
        fade.OnComplete([faded] {
            if (faded) faded->SetActive(false);
        });
    }
}

void GameCanvasController::OnClickQuitButton() { AskToQuitFromFrontCard(); }

// Returns false when nothing was asked, which OnKey passes on as a key not handled.
bool GameCanvasController::AskToQuitFromFrontCard() {
    CardController* card = firstQuizCard.Get();
    if (!card || card->currentPositionType != PositionType::FIRST || PopupOpen()) return false;
    if (!card->AskToQuitNow()) return false;
    // At once rather than in the next frame step: a second tap of a double tap arrives in the
    // same input phase and must find the button inert.
    SetQuitButtonState(WantedQuitButtonState(), false);
    return true;
}

bool GameCanvasController::OnKey(std::string_view key) {
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
        // The keys count from 1 and the bindings' arguments from 0: key "3" presses the button
        // whose OnClickExampleButton binding carries 2.
        return PressFrontButton({"OnClickExampleButton"}, static_cast<double>(key[0] - '1'));
    }
    if (key == "enter") return PressFrontButton({"OnClickNextButton", "OnClickContinueButton"}, std::nullopt);
    if (key == "back") {
        // A way out on the card is pressed as a player would press it; elsewhere back asks as the
        // quit button does.
        if (PressFrontButton({"OnClickFinishButton", "OnClickExitButton"}, std::nullopt)) return true;
        return AskToQuitFromFrontCard();
    }
    return false;
}

// Searches the front card's object tree for a usable button bound to one of the methods and clicks
// it, so a key runs the same bindings as a tap. The methods are tried in order, each over the
// whole card, so an earlier name wins wherever its button sits. With no `arg` any argument
// matches.
bool GameCanvasController::PressFrontButton(std::initializer_list<std::string_view> methods,
                                            std::optional<double> arg) {
    if (!firstQuizCard) return false;
    for (std::string_view method : methods) {
        Button* found = nullptr;
        std::vector<GameObject*> open{&firstQuizCard->Owner()};
        while (!open.empty() && !found) {
            GameObject* object = open.back();
            open.pop_back();
            // Skipping a switched-off object skips its whole subtree, so buttons on a hidden
            // sub-panel cannot be pressed by key.
            if (!object->ActiveInHierarchy()) continue;
            if (Button* button = object->GetComponent<Button>(); button && button->IsInteractable()) {
                for (const Binding& binding : button->onClick) {
                    if (binding.method == method && (!arg || binding.arg == arg)) found = button;
                }
            }
            object->ForEachChild([&open](GameObject& child) { open.push_back(&child); });
        }
        if (found) {
            found->Click();
            return true;
        }
    }
    return false;
}

void GameCanvasController::StartGameCanvas(int levelIndex) {
    // A binding or the driver may pass any int; no stage lies outside the saved index's range.
    if (levelIndex < 0 || levelIndex > Informations::kMaxStageIndex) {
        LogError("StartGameCanvas", "there is no stage " + std::to_string(levelIndex) + "; back to the menu");
        After(0.0f, [this] { ShowMain(); });
        return;
    }
    // A start from a press may have cost a heart, which GiveUpStage returns if the stage turns out
    // to be unplayable.
    StartStage(levelIndex, true);
}

// Checks every quiz before anything is shown, so a bad one stops the stage at its start and not
// halfway through. The first card is dealt when the level banner has finished, or at once if the
// banner cannot be made.
void GameCanvasController::StartStage(int levelIndex, bool fromPress) {
    stageOnScreen = levelIndex;
    currentQuizSequence = 0;
    quizList.clear();
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    std::optional<std::vector<Quiz>> quizzes;
    if (reader) quizzes = reader->Read(levelIndex);
    // A failed read and an empty stage are treated alike: neither leaves a first quiz to deal.
    if (!quizzes || quizzes->empty()) {
        GiveUpStage(levelIndex, fromPress, "has no quiz that can be read");
        return;
    }
    // A quiz without a button for its answer would leave the player stuck on the card.
    for (const Quiz& quiz : *quizzes) {
        if (const std::string why = UnplayableReason(quiz); !why.empty()) {
            GiveUpStage(levelIndex, fromPress, "has a quiz that cannot be played (" + why + ")");
            return;
        }
    }
    quizList = std::move(*quizzes);
    if (!gamePanel) {
        LogError("StartGameCanvas", "no gamePanel to show the stage on");
        return;
    }
    GameObject* banner = SceneLoader::Instantiate(GetWorld(), levelBoxTemplate, &gamePanel->Owner());
    levelBox = banner ? banner->GetComponent<LevelBox>() : nullptr;
    if (!levelBox) {
        LogError("levelBoxTemplate \"" + levelBoxTemplate.path + "\" gave no LevelBox");
        if (banner) GetWorld().Destroy(banner);
        // The banner is only decoration, so the stage goes on without it.
        InitializeQuizCard(levelIndex);
        return;
    }
    // The callback keeps its own reference, so it destroys this banner even if levelBox has come
    // to mean another one.
    Ref<LevelBox> shown = levelBox;
    levelBox->ShowAndHide(levelIndex, kLevelBoxZoomSeconds, [this, shown, levelIndex] {
        if (shown) GetWorld().Destroy(&shown->Owner());
        InitializeQuizCard(levelIndex);
    });
}

void GameCanvasController::GiveUpStage(int levelIndex, bool fromPress, const std::string& what) {
    // A heart goes back only for a press on the stage the player has reached. A review of an
    // earlier stage, or the automatic start after a clear, returns none.
    bool played = levelIndex == Informations::StageIndex();
    LogError("stage " + std::to_string(levelIndex + 1) + " " + what + "; back to the menu" +
             (fromPress && played ? ", the heart spent on it given back" : ""));
    if (fromPress && played) Informations::SetHeartAmount(Informations::HeartAmount() + 1);
    // The canvas manager may still be in the middle of switching to this screen: return to the
    // menu from the next tween phase rather than from inside its call.
    After(0.0f, [this] { ShowMain(); });
}

// Returns null, after logging, when there is no panel or the template holds no card; an object
// without a card is destroyed so that it does not stay on the panel.
CardController* GameCanvasController::CreateCard(const TemplateRef& tmpl) {
    if (!gamePanel) {
        LogError("no gamePanel to deal a card onto");
        return nullptr;
    }
    GameObject* object = SceneLoader::Instantiate(GetWorld(), tmpl, &gamePanel->Owner());
    CardController* card = object ? object->GetComponent<CardController>() : nullptr;
    if (!card) {
        LogError("card template \"" + tmpl.path + "\" gave no card");
        if (object) GetWorld().Destroy(object);
    }
    return card;
}

void GameCanvasController::InitializeQuizCard(int levelIndex) {
    // The stage the player has reached is played with quiz cards and any other is reviewed with
    // description cards. With a saved index of 4, level 4 is played and level 2 is reviewed.
    const TemplateRef& tmpl = levelIndex == Informations::StageIndex() ? quizCardTemplate : descriptionCardTemplate;
    if (quizList.empty()) return;
    CardController* card = CreateCard(tmpl);
    if (!card) return;
    firstQuizCard = card;
    card->SetQuiz(quizList[static_cast<std::size_t>(currentQuizSequence)], currentQuizSequence,
                  static_cast<int>(quizList.size()));
    TemplateRef chosen = tmpl;
    // The card behind is dealt once the front one has arrived, and not at all for a single quiz.
    // It carries no quiz yet; NextQuiz gives it one just before it comes forward.
    card->SetNextPosition(PositionType::FIRST, [this, chosen] {
        if (quizList.size() <= 1) return;
        CardController* second = CreateCard(chosen);
        if (!second) return;
        secondQuizCard = second;
        second->SetNextPosition(PositionType::SECOND);
    });
}

// Sends the front card away, brings the one behind to the front with the next quiz, then puts the
// departed card behind it. With three quizzes and cards A and B: A leaves, B shows quiz 1 and A
// returns behind; B leaves, A shows quiz 2 and B stays away because no quiz follows; A leaves with
// nothing behind it, and the stage is cleared.
void GameCanvasController::NextQuiz() {
    if (!firstQuizCard) return;
    // A card may still be waiting here from the step onto the last quiz; overwriting the reference
    // would leave it on the panel.
    DestroyCard(tempQuizCard);
    tempQuizCard = firstQuizCard->MoveToNext([this] {
        firstQuizCard.Reset();
        if (!secondQuizCard) {
            ClearStage();
            return;
        }
        ++currentQuizSequence;
        int count = static_cast<int>(quizList.size());
        if (currentQuizSequence >= count) {
            LogError("NextQuiz", "a card behind the last quiz");
            return;
        }
        // The quiz must be set before the motion, because the card shows its content on becoming
        // the front card.
        secondQuizCard->SetQuiz(quizList[static_cast<std::size_t>(currentQuizSequence)], currentQuizSequence, count);
        firstQuizCard = secondQuizCard->MoveToNext([this] {
            secondQuizCard.Reset();
            // On the last quiz no card goes behind, and that absence is what tells the next call
            // to clear the stage. The spare stays in tempQuizCard, where PreviousQuiz can use it.
            if (currentQuizSequence + 1 >= static_cast<int>(quizList.size())) return;
            if (!tempQuizCard) return;
            secondQuizCard = tempQuizCard->MoveToNext([this] { tempQuizCard.Reset(); });
        });
    });
}

void GameCanvasController::NoteMiss() {
    // Misses count only on the stage the player has reached, and a negative stageOnScreen stands
    // for no stage.
    if (stageOnScreen >= 0 && stageOnScreen == Informations::StageIndex()) StageRewards::NoteMiss(stageOnScreen);
}

void GameCanvasController::ClearStage() {
    DestroyCard(tempQuizCard);
    const std::int32_t cleared = Informations::StageIndex();
    const bool played = stageOnScreen == cleared;
    StageReward reward;
    // Taken before the payment, as the earlier balance cannot be read back afterwards.
    const int coinsBefore = Informations::Coins();
    {
        // The next stage and what this clear pays reach the disk together, or neither does.
        PreferenceBatch batch;
        Informations::SetStageIndex(cleared + 1);
        if (played)
            reward = StageRewards::PayClear(cleared, StageRewardRules{firstTryCoins, streakSteps, streakBonusCoins});
        batch.Commit();
    }
    if (!gamePanel) return;
    GameObject* banner = SceneLoader::Instantiate(GetWorld(), stageClearTemplate, &gamePanel->Owner());
    StageClear* clear = banner ? banner->GetComponent<StageClear>() : nullptr;
    if (!clear) {
        LogError("stageClearTemplate \"" + stageClearTemplate.path + "\" gave no StageClear");
        if (banner) GetWorld().Destroy(banner);
        return;
    }
    if (played) {
        clear->ShowReward(reward);
        clear->FlyCoins(coinsBefore);
    }
    Ref<GameObject> shown = banner;
    clear->Show(kStageClearDuration, [this, shown] {
        // Read again because the index has moved on by now. It is zero-based, so of 10 stages
        // index 9 still exists and index 10 leads to the all-cleared message.
        int next = Informations::StageIndex();
        std::shared_ptr<CSVReader> reader = CSVReader::Instance();
        bool more = reader && next < reader->TotalStage();
        After(kAfterClearSeconds, [this, shown, more] {
            if (shown) GetWorld().Destroy(shown.Get());
            if (more) {
                // No press started this stage, so giving it up must not return a heart.
                StartStage(Informations::StageIndex(), false);
            } else {
                AllClearGame();
            }
        });
    });
}

// The reverse of NextQuiz: the card behind goes away, the front card drops behind, and the freed
// card comes to the front with the previous quiz. On the first quiz nothing happens.
void GameCanvasController::PreviousQuiz() {
    if (currentQuizSequence < 1) return;
    // A card behind the front one goes away first; then the step is the same as with none.
    if (secondQuizCard) {
        tempQuizCard = secondQuizCard->MoveToPrevious([this] {
            secondQuizCard.Reset();
            StepFrontCardBack();
        });
        return;
    }
    StepFrontCardBack();
}

// Needs a card waiting in tempQuizCard to bring forward. PreviousQuiz has just put the card from
// behind there; on the last quiz, which has none behind, it is the spare NextQuiz left.
void GameCanvasController::StepFrontCardBack() {
    if (!firstQuizCard) return;
    secondQuizCard = firstQuizCard->MoveToPrevious([this] {
        firstQuizCard.Reset();
        // Lowered only once the front card has moved back, so the index changes together with the
        // card that shows it.
        --currentQuizSequence;
        if (!tempQuizCard) return;
        tempQuizCard->SetQuiz(quizList[static_cast<std::size_t>(currentQuizSequence)], currentQuizSequence,
                              static_cast<int>(quizList.size()));
        firstQuizCard = tempQuizCard->MoveToPrevious([this] { tempQuizCard.Reset(); });
    });
}

void GameCanvasController::ChangeBackgrounColor(bool isCorrect) {
    if (!gamePanelImage) {
        LogError("ChangeBackgrounColor", "no game panel image");
        return;
    }
    Color target = isCorrect ? kCorrectColor : kIncorrectColor;
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.BlendTo(*gamePanelImage, kImageColor, target, kTintSeconds);
    Ref<Image> image = gamePanelImage;
    // The hold is counted from the call and not from the end of the tint: the colour is reached at
    // 0.2 s, starts back at 3 s and is at rest at 4 s.
    After(kTintHoldSeconds, [this, image] {
        if (image) GetWorld().Tweens().BlendTo(*image, kImageColor, kRestColor, kTintReturnSeconds);
    });
}

void GameCanvasController::AllClearGame() {
    // The cards go first, so that none remains under the message.
    DestroyCard(firstQuizCard);
    DestroyCard(secondQuizCard);
    DestroyCard(tempQuizCard);
    GameObject* object = SceneLoader::Instantiate(GetWorld(), confirmPopupTemplate, &Owner());
    ConfirmPopupController* popup = object ? object->GetComponent<ConfirmPopupController>() : nullptr;
    if (!popup) {
        LogError("confirmPopupTemplate \"" + confirmPopupTemplate.path +
                 "\" gave no ConfirmPopupController; back to the menu");
        if (object) GetWorld().Destroy(object);
        // Without the popup there would be no button left to leave by, so the menu is opened
        // directly.
        ShowMain();
        return;
    }
    // English is also the choice when no language object exists.
    bool english = !ChangeLanguage::ins || ChangeLanguage::ins->isEnglish;
    std::string message = english ? "All stages have been cleared.\nWe will create new quiz content soon."
                                  : "Tüm aşamalar temizlendi.\nYakında yeni test içeriği oluşturacağız.";
    Ref<GameCanvasController> self = this;
    popup->Show(message, ConfirmPopupController::ConfirmType::NORMAL, false, [self] {
        if (self) self->ShowMain();
    });
}

// Sends the cards away one after the other, the front one now and the one behind 0.2 s later. The
// menu is opened once, by the last to leave: the second card's callback if there is one, otherwise
// the first's.
void GameCanvasController::FinishGame() {
    Ref<CardController> second = secondQuizCard;
    bool hadSecond = static_cast<bool>(second);
    if (hadSecond) {
        After(kSecondCardQuitDelay, [this, second] {
            if (!second) return;
            second->SetNextPosition(PositionType::NONE, [this, second] {
                ShowMain();
                DestroyCard(second);
            });
        });
    }
    if (firstQuizCard) {
        Ref<CardController> first = firstQuizCard;
        first->SetNextPosition(PositionType::NONE, [this, first, hadSecond] {
            if (!hadSecond) ShowMain();
            DestroyCard(first);
        });
    }
    // This card is not on show in the deck, so it needs no motion.
    DestroyCard(tempQuizCard);
}

void GameCanvasController::StopCanvas(DidFinishedStopCanvas callback) {
    // There is nothing to wait for here, so the callback runs before this returns.
    if (callback) callback();
}

void GameCanvasController::SetShowMain(std::function<void()> showMainCallback) {
    showMain = std::move(showMainCallback);
}

void GameCanvasController::ShowMain() {
    if (!showMain) {
        LogError("no way back to the menu was handed over (the canvas manager at \"/Canvas Manager\" gives it)");
        return;
    }
    showMain();
}

// Accepts an empty reference, so callers need not check whether a slot holds a card.
void GameCanvasController::DestroyCard(const Ref<CardController>& card) {
    if (card) GetWorld().Destroy(&card->Owner());
}

void GameCanvasController::Reflect(TypeBuilder<GameCanvasController>& type) {
    // The names are what scenes and bindings use, so they must stay in step with the authored
    // data, including the spelling of ChangeBackgrounColor.
    type.Field("gamePanel", &GameCanvasController::gamePanel)
        .Field("levelBoxTemplate", &GameCanvasController::levelBoxTemplate)
        .Field("quizCardTemplate", &GameCanvasController::quizCardTemplate)
        .Field("descriptionCardTemplate", &GameCanvasController::descriptionCardTemplate)
        .Field("stageClearTemplate", &GameCanvasController::stageClearTemplate)
        .Field("confirmPopupTemplate", &GameCanvasController::confirmPopupTemplate)
        .Field("quitButton", &GameCanvasController::quitButton)
        .Field("missVibrationMs", &GameCanvasController::missVibrationMs)
        .Field("firstTryCoins", &GameCanvasController::firstTryCoins)
        .Field("lifelinePrice", &GameCanvasController::lifelinePrice)
        .Field("streakSteps", &GameCanvasController::streakSteps)
        .Field("streakBonusCoins", &GameCanvasController::streakBonusCoins)
        .Method("StartGameCanvas", &GameCanvasController::StartGameCanvas)
        .Method("NextQuiz", &GameCanvasController::NextQuiz)
        .Method("PreviousQuiz", &GameCanvasController::PreviousQuiz)
        .Method("ChangeBackgrounColor", &GameCanvasController::ChangeBackgrounColor)
        .Method("FinishGame", &GameCanvasController::FinishGame)
        .Method("AllClearGame", &GameCanvasController::AllClearGame)
        .Method("OnClickQuitButton", &GameCanvasController::OnClickQuitButton)
        .Method("NoteMiss", &GameCanvasController::NoteMiss);
}

}  // namespace qd
