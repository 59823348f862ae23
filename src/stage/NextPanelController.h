#pragma once
// The result side of a quiz card. The correct face shows the quiz's description and the way on;
// the incorrect face shows the hearts, a gauge of the stage's progress, how many quizzes remain,
// continue (or continue-after-ads when no heart is left) and finish. The card decides what the
// buttons do; the panel only shows its faces.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TextLabel.h"
#include "hearts/Heart.h"
#include "stage/ResultPanelController.h"

namespace qd {

class NextPanelController : public ResultPanelController {
    QD_COMPONENT(NextPanelController)
public:
    Ref<GameObject> continueButton;
    Ref<GameObject> continueAfterAdsButton;
    Ref<TextLabel> descriptionText;
    Ref<Heart> heart;
    /// Its layout rectangle's right anchor shows the share of the stage before this quiz. The
    /// field keeps the spelling the templates use.
    Ref<Image> guageImage;
    Ref<TextLabel> levelUpMessageText;
    std::string quizDescription;
    std::int32_t maxQuizAmount = 0;
    std::int32_t currentQuizSequence = 0;

    /// Stores what the faces show; draws nothing yet.
    void SetDescription(const std::string& description, int quizSequence, int quizAmount) override;
    void SetPanel(bool isCorrect) override;
    /// One heart spent on the panel's counter with its animation, then `callback`.
    void SetSubtractHeart(Heart::AfterSubtractHeart callback);
    /// The counter's refusal animation, then `callback`.
    void SetNotEnough(Heart::AfterSubtractHeart callback);

    /// The remaining-quizzes message with `remaining` in place, in English (singular for one)
    /// or Turkish.
    static std::string LevelUpMessage(bool english, int remaining);

    static void Reflect(TypeBuilder<NextPanelController>& type);
};

}  // namespace qd
