/*
 * Runs a practice session as a chain of NextQuiz calls over reused boxes. StartCanvas clears the
 * old run, draws the quizzes, makes the first box and shows a banner whose end calls NextQuiz;
 * from then on boxesShown decides whether the arriving box gets a quiz or the score. Three
 * references, previousQuizBox, currentQuizBox and nextQuizBox, hold the right, centre and left
 * places and rotate with the steps. Once the way out is taken, the leaving flag blocks further
 * steps and a second exit until StartCanvas clears it.
 */
#include "slide/SlideGameCanvasController.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Localization.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {

constexpr float kLevelBoxZoomSeconds = 0.5f;

}  // namespace

float SlideGameCanvasController::ReadSeconds(std::string_view text) const {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return std::max(minReadSeconds, readBaseSeconds + readSecondsPerWord * static_cast<float>(words));
}

void SlideGameCanvasController::Reflect(TypeBuilder<SlideGameCanvasController>& type) {
    type.Field("gamePanel", &SlideGameCanvasController::gamePanel)
        .Field("levelBoxTemplate", &SlideGameCanvasController::levelBoxTemplate)
        .Field("quizBoxTemplate", &SlideGameCanvasController::quizBoxTemplate)
        .Field("quizCount", &SlideGameCanvasController::quizCount)
        .Field("readBaseSeconds", &SlideGameCanvasController::readBaseSeconds)
        .Field("readSecondsPerWord", &SlideGameCanvasController::readSecondsPerWord)
        .Field("minReadSeconds", &SlideGameCanvasController::minReadSeconds)
        .Method("StartCanvas", &SlideGameCanvasController::StartCanvas)
        .Method("NextQuiz", &SlideGameCanvasController::NextQuiz)
        .Method("OnClickExitButton", &SlideGameCanvasController::OnClickExitButton)
        .Method("CountAnswer", &SlideGameCanvasController::CountAnswer);
}

void SlideGameCanvasController::OnCreate() {
    if (gamePanel) gamePanelImage = gamePanel->Owner().GetComponent<Image>();
    if (!gamePanel || !gamePanelImage) LogError("gamePanel with an Image is required");
    // Skipped by the router while the practice screen is switched off.
    KeyHandlers::Add(*this, [this](std::string_view key) { return OnKey(key); });
}

void SlideGameCanvasController::SetShowMain(std::function<void()> showMainCallback) {
    showMain = std::move(showMainCallback);
}

void SlideGameCanvasController::StartCanvas() {
    EndRun();
    // Cleared before the quizzes are drawn, because both the exit below and NextQuiz return at
    // once while it is set.
    leaving = false;
    const std::string why = DrawQuizzes();
    if (practiceQuizzes.empty()) {
        // The menu offers practice only once a stage is cleared; anything else would leave the
        // player on an empty panel.
        LogError("StartCanvas", why + "; back to the menu");
        After(0.0f, [this] { OnClickExitButton(); });
        return;
    }
    if (!gamePanel) {
        LogError("StartCanvas", "no gamePanel for the banner and the boxes");
        return;
    }
    GameObject* banner = SceneLoader::Instantiate(GetWorld(), levelBoxTemplate, &gamePanel->Owner());
    levelBox = banner ? banner->GetComponent<LevelBox>() : nullptr;
    if (banner && !levelBox) GetWorld().Destroy(banner);
    // This box is waiting in previousQuizBox when NextQuiz first runs; with that slot empty,
    // NextQuiz would only fill it and bring nothing into the centre.
    previousQuizBox = CreateBox();
    if (!levelBox) {
        LogError("StartCanvas", "template \"" + levelBoxTemplate.path + "\" gave no LevelBox; no banner");
        NextQuiz();
        return;
    }
    levelBox->ShowAndHide(Informations::StageIndex(), kLevelBoxZoomSeconds, [this] {
        if (levelBox) GetWorld().Destroy(&levelBox->Owner());
        NextQuiz();
    });
    // The run's own banner (its template says "Practice") counts the run's quizzes where a stage
    // banner shows the stage, so that nothing looks as if a real stage began.
    if (TextLabel* count = levelBox->levelText.Get())
        count->text = QuizCountText(static_cast<int>(practiceQuizzes.size()));
}

// One quiz has its own wording, used as it stands. Otherwise the first {0} is replaced by the
// count, and a text lacking it gets the count in front.
std::string SlideGameCanvasController::QuizCountText(int count) {
    if (count == 1) return Localization::Text(static_cast<int>(WordIDs::practiceonequiz));
    std::string text = Localization::Text(static_cast<int>(WordIDs::practicequizzes));
    const std::size_t at = text.find("{0}");
    const std::string number = std::to_string(count);
    return at == std::string::npos ? number + " " + text : text.replace(at, 3, number);
}

std::string SlideGameCanvasController::DrawQuizzes() {
    practiceQuizzes.clear();
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    if (!reader) return "no quiz table for the current language";
    // The saved index serves as the count of cleared stages: 5 means stages 0 to 4. A table with
    // only 3 stages caps it at 3, so no stage past the table is read.
    const int cleared = std::min(Informations::StageIndex(), reader->TotalStage());
    if (Informations::StageIndex() <= 0) return "no cleared stage to practise (saved stage index 0)";
    std::vector<int> stages(static_cast<std::size_t>(std::max(cleared, 0)));
    std::iota(stages.begin(), stages.end(), 0);
    const std::size_t wanted = static_cast<std::size_t>(std::max(quizCount, 0));
    int unreadable = 0;
    int unplayable = 0;
    // A partial shuffle: each pick comes from the stages not drawn yet, so none repeats.
    for (std::size_t i = 0; i < stages.size() && practiceQuizzes.size() < wanted; ++i) {
        // pick lies between i and the end, and the swap moves the chosen stage into the finished
        // front part. From {0,1,2,3} with i = 0 and pick = 2 the list becomes {2,1,0,3}; stage 2
        // is read, and the next pick starts at index 1.
        const auto pick = static_cast<std::size_t>(Random::Range(static_cast<int>(i), cleared));
        std::swap(stages[i], stages[pick]);
        std::string error;
        std::optional<std::vector<Quiz>> list = reader->Read(stages[i], error);
        // A rejected stage uses up its place in the shuffle but not a place in the run, so the
        // loop draws on until enough quizzes are found or the stages run out.
        if (!list || list->empty()) {
            ++unreadable;
            LogError("StartCanvas", "stage " + std::to_string(stages[i] + 1) + " cannot be read (" +
                                        (error.empty() ? std::string("no quiz on its line") : error) +
                                        "); left out of the practice");
            continue;
        }
        // Only what the stage screen would play: a quiz without a button for its answer would
        // leave the box without buttons, or judge every answer wrong.
        if (const std::string why = UnplayableReason(list->front()); !why.empty()) {
            ++unplayable;
            LogError("StartCanvas", "stage " + std::to_string(stages[i] + 1) + " cannot be played (" + why +
                                        "); left out of the practice");
            continue;
        }
        practiceQuizzes.push_back(list->front());
    }
    if (!practiceQuizzes.empty()) return {};
    // A table of its header alone (a final line break reads as one empty stage) is one that could
    // not be read, not one whose stages were all cleared.
    if (unplayable == 0) {
        return "the quiz table of the current language could not be read: none of the " +
               std::to_string(std::max(cleared, 0)) + " cleared stages holds a quiz";
    }
    return "none of the " + std::to_string(cleared) + " cleared stages holds a quiz that can be played";
}

// Gives null after logging when the panel or the QuizBox is missing. An object without a QuizBox
// is destroyed, because no slot would hold it for EndRun.
QuizBox* SlideGameCanvasController::CreateBox() {
    if (!gamePanel) {
        LogError("NextQuiz", "no gamePanel for a box");
        return nullptr;
    }
    GameObject* made = SceneLoader::Instantiate(GetWorld(), quizBoxTemplate, &gamePanel->Owner());
    QuizBox* box = made ? made->GetComponent<QuizBox>() : nullptr;
    if (!box) {
        LogError("NextQuiz", "template \"" + quizBoxTemplate.path + "\" gave no QuizBox");
        if (made) GetWorld().Destroy(made);
        return nullptr;
    }
    // Distinct names give every box of a run its own path for tools and tests.
    made->SetName("Quiz Box " + std::to_string(++boxesMade));
    box->slideCanvasController = this;
    return box;
}

// The centre box goes to the left slot, the waiting box is filled and moves to the centre, and
// another box takes its place at the right. For two quizzes, index 0 and 1 fetch the quizzes and
// index 2, equal to total, brings the score.
void SlideGameCanvasController::NextQuiz() {
    if (leaving) return;
    if (currentQuizBox && currentQuizBox->quizBoxType == QuizBox::QuizBoxType::CLEAR) {
        LogInfo("the score is shown: the run has nothing more to slide in");
        return;
    }
    Ref<QuizBox> recycled = nextQuizBox;
    nextQuizBox.Reset();
    // The first two steps find nothing to reuse and create a box each, which with the one from
    // StartCanvas makes three; from the third step on the box at the left goes round to the right
    // edge.
    QuizBox* incoming = recycled ? recycled->MoveToNext() : CreateBox();
    if (currentQuizBox) {
        currentQuizBox->MoveToNext();
        nextQuizBox = currentQuizBox;
    }
    if (!previousQuizBox) {
        // Before a run has started: the new box waits at the right edge, held so that it is reused.
        previousQuizBox = incoming;
        return;
    }
    QuizBox* arriving = previousQuizBox.Get();
    const int total = static_cast<int>(practiceQuizzes.size());
    const int index = boxesShown++;
    if (index < total) {
        arriving->SetQuiz(practiceQuizzes[static_cast<std::size_t>(index)], index, total);
    } else {
        arriving->SetScore(rightAnswers, total);
    }
    arriving->MoveToNext();
    previousQuizBox = incoming;
    currentQuizBox = arriving;
}

void SlideGameCanvasController::CountAnswer(bool isCorrect) {
    if (isCorrect) ++rightAnswers;
}

void SlideGameCanvasController::ChangeBackcolor(Color endColor, float duration) {
    if (!gamePanelImage) {
        LogError("ChangeBackcolor", "no gamePanelImage to colour");
        return;
    }
    GetWorld().Tweens().BlendTo(*gamePanelImage, kImageColor, endColor, duration);
}

void SlideGameCanvasController::StopCanvas(DidFinishedStopCanvas callback) {
    EndRun();
    if (callback) callback();
}

// Called from both StartCanvas and StopCanvas, so it has to cope with empty slots. The references
// are reset together with the Destroy calls, so that NextQuiz cannot take a box of the old run for
// one of the new.
void SlideGameCanvasController::EndRun() {
    World& world = GetWorld();
    if (levelBox) world.Destroy(&levelBox->Owner());
    for (Ref<QuizBox>* box : {&previousQuizBox, &currentQuizBox, &nextQuizBox}) {
        if (*box) world.Destroy(&(*box)->Owner());
        box->Reset();
    }
    levelBox.Reset();
    practiceQuizzes.clear();
    boxesShown = 0;
    rightAnswers = 0;
    boxesMade = 0;
}

// The flag is set before showMain runs, so a second press on the way out does nothing. It stays
// set even when no way back was handed over.
void SlideGameCanvasController::OnClickExitButton() {
    if (leaving) return;
    leaving = true;
    if (showMain) {
        showMain();
    } else {
        LogError("OnClickExitButton", "no way back to the menu was handed over");
    }
}

// Reports whether the key was used. Keys 1 to 4 become the button arguments 0 to 3, so key 3 looks
// for argument 2; the -1 for Enter means that the argument is not compared.
bool SlideGameCanvasController::OnKey(std::string_view key) {
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '4')
        return PressCentreButton("OnClickExampleButton", key[0] - '1');
    if (key == "enter") return PressCentreButton("OnClickMenuButton", -1);
    if (key == "back" && !leaving) {
        OnClickExitButton();
        return true;
    }
    return false;
}

// Walks the centre box's objects with a stack and stops at the first match. An inactive object is
// dropped with its whole subtree, so buttons on a hidden face are not pressed, and a button that
// is not interactable is passed over. Going through Click runs the button's own bindings.
bool SlideGameCanvasController::PressCentreButton(std::string_view method, int arg) {
    if (!currentQuizBox) return false;
    std::vector<GameObject*> open{&currentQuizBox->Owner()};
    while (!open.empty()) {
        GameObject* object = open.back();
        open.pop_back();
        if (!object->ActiveInHierarchy()) continue;
        if (Button* button = object->GetComponent<Button>(); button && button->IsInteractable()) {
            for (const Binding& binding : button->onClick) {
                if (binding.method != method) continue;
                if (arg >= 0 && binding.arg != static_cast<double>(arg)) continue;
                button->Click();
                return true;
            }
        }
        object->ForEachChild([&open](GameObject& child) { open.push_back(&child); });
    }
    return false;
}

}  // namespace qd
