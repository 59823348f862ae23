/*
 * Drives one quiz panel through its question and its result. SetQuiz hides the old marks, fills
 * the labels, picks the choice area for the quiz type and starts the ring; ShowResult stops the
 * ring, swaps the areas and shows a mark, then a random exclamation half a second later. The
 * button methods and IsAnswerable go through the area that SetQuiz stored, so they need it to have
 * run first. SetQuiz leaves quizArea and resultArea alone: OnActivate is what turns the panel back
 * to the question, and it also refills the message lists.
 */
#include "stage/QuizPanelController.h"

#include <string>

#include "content/Announcements.h"
#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TweenProperties.h"
#include "stage/ExampleButtonAreaPanelController.h"
#include "stage/OXButtonAreaPanelController.h"

namespace qd {

namespace {

bool IsEnglish() {
    ChangeLanguage* language = ChangeLanguage::ins.Get();
    return language == nullptr || language->isEnglish;
}

void SetObjectActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

void SetAnimatorActive(const Ref<Animator>& animator, bool active) {
    if (Animator* a = animator.Get()) a->Owner().SetActive(active);
}

// SetQuiz switches both marks off, so the object is switched on before its trigger is set.
void ShowMark(const Ref<Animator>& animator) {
    if (Animator* a = animator.Get()) {
        a->Owner().SetActive(true);
        a->SetTrigger("show");
    }
}

LayoutRect* RectOf(const Ref<Image>& image) {
    Image* i = image.Get();
    return i ? i->Owner().GetComponent<LayoutRect>() : nullptr;
}

}  // namespace

void QuizPanelController::OnActivate() {
    // Each time-out word says that the time ran out; none is a curse (the game's adverts are asked
    // for as child-directed).
    if (IsEnglish()) {
        correctMessages = {"UNBELIEVABLE", "CORRECT", "GREAT", "WOW", "BRILLIANT"};
        incorrectMessages = {"OMG", "INCORRECT"};
        timesupMessages = {"TIME'S UP", "OUT OF TIME", "TOO LATE"};
    } else {
        correctMessages = {"INANILMAZ", "DOĞRU", "HARİKA", "VAY", "Vay canına"};
        incorrectMessages = {"AMAN TANRIM", "YANLIŞ"};
        timesupMessages = {"SÜRE DOLDU", "SÜRE BİTTİ", "ÇOK GEÇ"};
    }
    SetObjectActive(resultArea, false);
    SetObjectActive(quizArea, true);
    TweenEngine& tweens = GetWorld().Tweens();
    // Zero-length tweens land before the frame is drawn, and after any flash still fading.
    if (Image* pang = pangEffectImage.Get()) tweens.To(*pang, kImageAlpha, 0.0f, 0.0f);
    if (Image* card = quizCardEffectImage.Get()) tweens.To(*card, kImageAlpha, 0.0f, 0.0f);
}

void QuizPanelController::OnFrame() {
    // A screen reader cannot watch the ring: it hears the seconds left at ten and at five.
    const CountdownRing* ring = timer.Get();
    if (!ring || !ring->IsCounting()) return;
    const int seconds = ring->SecondsLeft();
    if (seconds == announcedSeconds) return;
    // Every new second is stored, not just the two spoken ones: the first frame at 10 speaks, and
    // later frames at 10 return at the check above.
    announcedSeconds = seconds;
    if (seconds == 10 || seconds == 5) AnnounceSecondsLeft(seconds);
}

void QuizPanelController::SetQuiz(const Quiz& quiz, int quizSequence) {
    // ShowResult switches on one mark and leaves the other alone, so without this a right answer
    // after a wrong one would show both.
    SetAnimatorActive(correctAnimator, false);
    SetAnimatorActive(incorrectAnimator, false);
    if (TextLabel* label = quizText.Get()) label->text = quiz.question.value_or("");
    if (TextLabel* label = quizSequenceText.Get()) label->text = std::to_string(quizSequence + 1);

    // Dropped before the choice, so an unknown type or a missing component leaves no area rather
    // than the last quiz's, whose buttons would otherwise still be driven.
    buttonAreaPanelController.Reset();
    switch (quiz.type) {
        case 1:
            SetObjectActive(oxButtonArea, true);
            SetObjectActive(exampleButtonArea, false);
            if (GameObject* area = oxButtonArea.Get()) {
                buttonAreaPanelController = area->GetComponent<OXButtonAreaPanelController>();
            }
            break;
        case 2:
            SetObjectActive(oxButtonArea, false);
            SetObjectActive(exampleButtonArea, true);
            if (GameObject* area = exampleButtonArea.Get()) {
                if (auto* examples = area->GetComponent<ExampleButtonAreaPanelController>()) {
                    examples->SetExamples(quiz);
                    buttonAreaPanelController = examples;
                }
            }
            break;
        default:
            SetObjectActive(oxButtonArea, false);
            SetObjectActive(exampleButtonArea, false);
            LogError("quiz type " + std::to_string(quiz.type) + " has no answer buttons");
            break;
    }
    // The default case has logged its own error; this one catches a known type whose object or
    // component was not found.
    if ((quiz.type == 1 || quiz.type == 2) && !buttonAreaPanelController) {
        LogError("the choice area of quiz type " + std::to_string(quiz.type) + " is missing");
    }

    if (CountdownRing* ring = timer.Get()) {
        // "More time" halves the countdown's pace: the same ring, twice as long. Read at each
        // question, so the stage and its retries follow the setting as it is now.
        if (authoredDuration <= 0.0f) authoredDuration = ring->duration;
        // Worked out from the kept authored value, not from the ring's present one, which would
        // double again at each question: a ring authored at 20 gets 40 every time with the setting
        // on, and 20 again once it is off.
        ring->duration = authoredDuration * (Informations::MoreTime() ? 2.0f : 1.0f);
        // Stands for nothing announced yet, so a new countdown beginning at the number last stored
        // is not passed over.
        announcedSeconds = -1;
        ring->Start();
    } else {
        LogError("no countdown ring");
    }
}

void QuizPanelController::ShowResult(ResultType type) {
    SetObjectActive(resultArea, true);
    SetObjectActive(quizArea, false);
    if (CountdownRing* ring = timer.Get()) ring->Stop();
    // The exclamation comes half a second later; until then the last one would still be readable.
    if (TextLabel* label = resultText.Get()) label->text.clear();

    switch (type) {
        case ResultType::CORRECT:
            PlayCorrectFlashes();
            ShowMark(correctAnimator);
            break;
        case ResultType::INCORRECT:
        case ResultType::TIMEOUT:
            ShowMark(incorrectAnimator);
            break;
    }
    After(0.5f, [this, type] {
        RevealMessage(type == ResultType::CORRECT     ? correctMessages
                      : type == ResultType::INCORRECT ? incorrectMessages
                                                      : timesupMessages);
    });
}

void QuizPanelController::ShowResultIndex(int type) {
    // Checked before the cast because a binding can pass any number: 3 would match no case in
    // ShowResult, show no mark and still draw a time-out word.
    if (type < 0 || type > 2) {
        LogError("ShowResultIndex", "no result type " + std::to_string(type));
        return;
    }
    ShowResult(static_cast<ResultType>(type));
}

// Plays in two stages of a second each. Both images turn opaque together; the card flash grows to
// 1.3 while it fades, and the other waits at full opacity, then shrinks to 0.2 and vanishes. All
// parts are checked first, so a missing one means no flash at all instead of half of one.
void QuizPanelController::PlayCorrectFlashes() {
    Image* pang = pangEffectImage.Get();
    Image* card = quizCardEffectImage.Get();
    LayoutRect* cardRect = RectOf(quizCardEffectImage);
    if (!pang || !card || !cardRect || !RectOf(pangEffectImage)) {
        LogError("a flash image is missing");
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*pang, kImageAlpha, 1.0f, 0.0f);
    tweens.To(*card, kImageAlpha, 1.0f, 0.0f);
    tweens.To(*card, kImageAlpha, 0.0f, 1.0f);
    tweens.To(*cardRect, kUniformScale, 1.3f, 1.0f).SetLink(*this).OnComplete([this] {
        TweenEngine& t = GetWorld().Tweens();
        // The images are looked up afresh in each callback, as they may have gone in the meantime.
        // The card's fade is as long as its growth, so its size goes back unseen.
        if (LayoutRect* r = RectOf(quizCardEffectImage)) t.To(*r, kUniformScale, 1.0f, 0.0f);
        LayoutRect* pangRect = RectOf(pangEffectImage);
        if (!pangRect) return;
        t.To(*pangRect, kUniformScale, 0.2f, 1.0f).SetLink(*this).OnComplete([this] {
            Image* p = pangEffectImage.Get();
            if (!p) return;
            // Hidden before its size goes back to 1; the other way round it would jump to full
            // size in view.
            GetWorld().Tweens().To(*p, kImageAlpha, 0.0f, 0.0f).SetLink(*this).OnComplete([this] {
                if (LayoutRect* r = RectOf(pangEffectImage)) GetWorld().Tweens().To(*r, kUniformScale, 1.0f, 0.0f);
            });
        });
    });
}

void QuizPanelController::RevealMessage(const std::vector<std::string>& messages) {
    TextLabel* label = resultText.Get();
    if (!label || messages.empty()) return;
    // Relies on Range leaving out its upper bound: five messages give the places 0 to 4.
    const std::string& message =
        messages[static_cast<std::size_t>(Random::Range(0, static_cast<int>(messages.size())))];
    // Set to zero before the new text goes in, so the word is not seen whole before it is typed
    // out; the reveal takes one second whatever its length.
    label->reveal = 0.0f;
    label->text = message;
    GetWorld().Tweens().To(*label, kTextReveal, 1.0f, 1.0f);
}

void QuizPanelController::SetCorrectIncorrectButton(int index, bool isCorrect) {
    if (ButtonAreaPanelController* area = buttonAreaPanelController.Get()) {
        area->SetCorrectIncorrectButton(index, isCorrect);
    } else {
        LogError("no choice area to mark");
    }
}

// Silent without an area, unlike SetCorrectIncorrectButton: when SetQuiz finds none, it has logged
// that already.
void QuizPanelController::SetInteractableButtons(bool isInteractable) {
    if (ButtonAreaPanelController* area = buttonAreaPanelController.Get()) area->SetInteractableButtons(isInteractable);
}

bool QuizPanelController::IsAnswerable() const {
    const ButtonAreaPanelController* area = buttonAreaPanelController.Get();
    const CountdownRing* ring = timer.Get();
    if (!area || !ring || !ring->IsCounting() || !Owner().ActiveInHierarchy()) return false;
    for (const Ref<Button>& button : area->buttons) {
        if (button && button->IsInteractable()) return true;
    }
    return false;
}

void QuizPanelController::HoldQuestion(bool hold) {
    SetInteractableButtons(!hold);
    // Start both begins a new countdown in SetQuiz and resumes a paused one here. The state before
    // the hold is not remembered: letting go enables the buttons and starts the ring whatever they
    // were doing.
    if (CountdownRing* ring = timer.Get()) hold ? ring->Pause() : ring->Start();
}

void QuizPanelController::Reflect(TypeBuilder<QuizPanelController>& type) {
    type.Field("quizArea", &QuizPanelController::quizArea)
        .Field("resultArea", &QuizPanelController::resultArea)
        .Field("exampleButtonArea", &QuizPanelController::exampleButtonArea)
        .Field("oxButtonArea", &QuizPanelController::oxButtonArea)
        .Field("timer", &QuizPanelController::timer)
        .Field("quizSequenceText", &QuizPanelController::quizSequenceText)
        .Field("quizText", &QuizPanelController::quizText)
        .Field("correctAnimator", &QuizPanelController::correctAnimator)
        .Field("incorrectAnimator", &QuizPanelController::incorrectAnimator)
        .Field("resultText", &QuizPanelController::resultText)
        .Field("pangEffectImage", &QuizPanelController::pangEffectImage)
        .Field("quizCardEffectImage", &QuizPanelController::quizCardEffectImage)
        .Method("ShowResultIndex", &QuizPanelController::ShowResultIndex)
        .Method("SetInteractableButtons", &QuizPanelController::SetInteractableButtons)
        .Method("HoldQuestion", &QuizPanelController::HoldQuestion);
}

}  // namespace qd
