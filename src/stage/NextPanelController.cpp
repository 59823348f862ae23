/*
 * Fills the two faces of a quiz card's result side. SetDescription only stores the text and the
 * quiz's place in the stage, and SetPanel reads them when it shows a face, so SetDescription has
 * to come first. The incorrect face also depends on the saved heart amount, read afresh at each
 * showing. Spending and refusing a heart are handed on to the heart counter together with the
 * caller's callback.
 */
#include "stage/NextPanelController.h"

#include <string>

#include "content/ChangeLanguage.h"
#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {

namespace {

void SetObjectActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void NextPanelController::SetDescription(const std::string& description, int quizSequence, int quizAmount) {
    quizDescription = description;
    currentQuizSequence = quizSequence;
    maxQuizAmount = quizAmount;
}

std::string NextPanelController::LevelUpMessage(bool english, int remaining) {
    // English counts one quiz in the singular; Turkish keeps the noun singular after a number.
    std::string format = english ? (remaining == 1 ? "You have to solve {0} quiz\nto level up."
                                                   : "You have to solve {0} quizzes\nto level up.")
                                 : "Seviye atlamak için {0} sınav\nçözmen gerekiyor.";
    const std::string placeholder = "{0}";
    // The search result is used unchecked, so every format above must contain {0}: replace throws
    // when given the position of a failed search.
    format.replace(format.find(placeholder), placeholder.size(), std::to_string(remaining));
    return format;
}

void NextPanelController::SetPanel(bool isCorrect) {
    // The card switches these buttons off when continue is pressed, so each new result has to
    // switch them on again.
    SetInteractableButtons(true);
    if (isCorrect) {
        SetObjectActive(correctArea, true);
        SetObjectActive(incorrectArea, false);
        if (TextLabel* label = descriptionText.Get()) label->text = quizDescription;
        return;
    }

    SetObjectActive(correctArea, false);
    SetObjectActive(incorrectArea, true);
    if (Heart* counter = heart.Get()) {
        counter->Show(0.0f);
    } else {
        LogError("no heart counter");
    }

    LayoutRect* gauge = nullptr;
    if (Image* image = guageImage.Get()) gauge = image->Owner().GetComponent<LayoutRect>();
    if (gauge) {
        float share = 0.0f;
        if (maxQuizAmount > 0) {
            // With quizSequence 2 and quizAmount 10 the gauge fills to 0.2. Without the casts the
            // integer division would give 0 for every quiz before the end.
            share = static_cast<float>(currentQuizSequence) / static_cast<float>(maxQuizAmount);
        } else {
            LogError("the stage has " + std::to_string(maxQuizAmount) + " quizzes; the gauge stays empty");
        }
        // Emptied first, so the gauge grows from zero over one second at each showing instead of
        // starting from its last width.
        gauge->anchorMax = {0.0f, 1.0f};
        GetWorld().Tweens().To(*gauge, kAnchorMax, Vec2{share, 1.0f}, 1.0f);
    } else {
        LogError("no gauge image");
    }

    if (TextLabel* label = levelUpMessageText.Get()) {
        ChangeLanguage* language = ChangeLanguage::ins.Get();
        // The count includes the quiz just missed: at sequence 2 of 10, 8 remain. Without a
        // language object the message is in English.
        label->text = LevelUpMessage(language == nullptr || language->isEnglish, maxQuizAmount - currentQuizSequence);
    }

    // Exactly one of the two continue buttons is shown, so the player is never offered a plain
    // continue with no heart to pay for it.
    bool noHeart = Informations::HeartAmount() < 1;
    SetObjectActive(continueButton, !noHeart);
    SetObjectActive(continueAfterAdsButton, noHeart);
}

void NextPanelController::SetSubtractHeart(Heart::AfterSubtractHeart callback) {
    if (Heart* counter = heart.Get()) {
        counter->SubtractHeart(std::move(callback));
    } else {
        LogError("no heart counter to spend from");
    }
}

void NextPanelController::SetNotEnough(Heart::AfterSubtractHeart callback) {
    if (Heart* counter = heart.Get()) {
        counter->NotEnough(std::move(callback));
    } else {
        LogError("no heart counter");
    }
}

void NextPanelController::Reflect(TypeBuilder<NextPanelController>& type) {
    type.Base<ResultPanelController>()
        .Field("continueButton", &NextPanelController::continueButton)
        .Field("continueAfterAdsButton", &NextPanelController::continueAfterAdsButton)
        .Field("descriptionText", &NextPanelController::descriptionText)
        .Field("heart", &NextPanelController::heart)
        .Field("guageImage", &NextPanelController::guageImage)
        .Field("levelUpMessageText", &NextPanelController::levelUpMessageText);
}

}  // namespace qd
