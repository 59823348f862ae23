#pragma once
// The practice screen: quizzes of cleared stages on a carousel of three sliding boxes. The box in
// the centre is worked on, the next one waits at the right edge and the one passed lies at the
// left edge. The screen opens with the run's own banner ("Practice" and how many quizzes), then
// brings the first box into the centre; each answered box asks for the next, and after the last quiz a box with the
// score and a way back to the menu comes in.
//
// A run draws up to `quizCount` quizzes from the cleared stages, in random order without repeats,
// in the current language, and only quizzes the stage screen would play. Nothing the player owns changes: no heart is spent, the saved stage
// index is only read, and there is no countdown.
//
// The canvas manager opens the screen with StartCanvas and leaves it with StopCanvas; the exit
// button, Escape/back and the score box's button go back through the way back it hands over
// (SetShowMain). Keys: 1-4 answer the centre box, Enter on the score box goes back to the menu.
//
// Lifetime: within a run the boxes are reused through the cycle, never destroyed; StopCanvas ends
// the run and destroys its boxes and banner, so no delayed step of a run that was left can move
// boxes later, and runs do not pile boxes up on the panel.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Quiz.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "slide/QuizBox.h"
#include "stage/LevelBox.h"

namespace qd {

class SlideGameCanvasController : public Component {
    QD_COMPONENT(SlideGameCanvasController)
public:
    using DidFinishedStopCanvas = std::function<void()>;

    /// Parent of the banner and the boxes; its image carries the background colour.
    Ref<LayoutRect> gamePanel;
    TemplateRef levelBoxTemplate;
    TemplateRef quizBoxTemplate;
    /// The image on gamePanel, found at creation.
    Ref<Image> gamePanelImage;
    Ref<LevelBox> levelBox;
    /// The box waiting at the right edge, the box in the centre, the box passed at the left edge.
    Ref<QuizBox> previousQuizBox;
    Ref<QuizBox> currentQuizBox;
    Ref<QuizBox> nextQuizBox;

    /// The most quizzes one run asks (authored; 10 unless the scene says otherwise).
    int quizCount = 10;
    /// How long a judged box's result face stays to be read before the next box comes: the
    /// base plus a time per word of its explanation, never under minReadSeconds.
    float readBaseSeconds = 2.0f;
    float readSecondsPerWord = 0.3f;
    float minReadSeconds = 3.0f;

    /// The time a result face with `text` stays (see readBaseSeconds).
    float ReadSeconds(std::string_view text) const;
    /// The run's quizzes, in the order they are asked.
    std::vector<Quiz> practiceQuizzes;
    /// How many boxes have come into the centre in this run, and how many answers were right.
    int boxesShown = 0;
    int rightAnswers = 0;

    /// Opens a run on the saved stage index.
    void StartCanvas();
    /// Ends the run (its boxes and banner go) and calls `callback` at once, if present.
    void StopCanvas(DidFinishedStopCanvas callback);
    /// How the screen goes back to the menu; the screen above hands it over.
    void SetShowMain(std::function<void()> showMainCallback);
    /// Slides every box one place to the left and brings a box in at the right; the box coming
    /// into the centre gets the next quiz, or the score after the last one.
    void NextQuiz();
    /// A blendable colour tween of the panel to `endColor` over `duration`.
    void ChangeBackcolor(Color endColor, float duration);
    /// The exit button, Escape/back and the score box's button: back to the menu, once.
    void OnClickExitButton();
    /// A box reports its judged answer.
    void CountAnswer(bool isCorrect);

    static void Reflect(TypeBuilder<SlideGameCanvasController>& type);

protected:
    void OnCreate() override;

private:
    /// Up to quizCount playable quizzes of the cleared stages, shuffled; why there are none, else empty.
    std::string DrawQuizzes();
    /// "7 quizzes" in the current language.
    static std::string QuizCountText(int count);
    QuizBox* CreateBox();
    void EndRun();
    bool OnKey(std::string_view key);
    /// Clicks the first clickable button of the centre box bound to `method` (with `arg`).
    bool PressCentreButton(std::string_view method, int arg);

    std::function<void()> showMain;
    int boxesMade = 0;
    bool leaving = false;
};

}  // namespace qd
