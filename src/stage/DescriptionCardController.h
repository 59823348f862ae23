#pragma once
// The review card of a cleared stage: the quiz's description with buttons to step to the previous
// or next quiz of the stage and to leave. It has no result side.

#include <cstdint>

#include "content/Quiz.h"
#include "engine/core/Object.h"
#include "stage/CardController.h"
#include "stage/DescriptionPanelController.h"

namespace qd {

class DescriptionCardController : public CardController {
    QD_COMPONENT(DescriptionCardController)
public:
    Ref<DescriptionPanelController> descriptionPanelController;
    Quiz quiz;
    std::int32_t currentQuizSequence = 0;
    std::int32_t maxQuizAmount = 0;

    void ShowSubPanel(SubPanelType type) override;
    void SetQuiz(const Quiz& quiz, int currentQuizSequence, int maxQuizAmount) override;

    void OnClickNextButton();
    void OnClickPreviousButton();
    /// The quit question.
    void OnClickExitButton();

    static void Reflect(TypeBuilder<DescriptionCardController>& type);
};

}  // namespace qd
