#pragma once
// The review quiz card of a cleared stage: the quiz asked again with the quiz card's panel and
// countdown, with nothing at stake: no heart is read or spent, the device never vibrates, and
// continue turns straight back to the quiz. Its result side shows the description after a right
// answer and no next button on the stage's last quiz.

#include "engine/core/Object.h"
#include "stage/AnswerCardController.h"
#include "stage/NextDescriptionPanelController.h"

namespace qd {

class QuizDescriptionCardController : public AnswerCardController {
    QD_COMPONENT(QuizDescriptionCardController)
public:
    Ref<NextDescriptionPanelController> nextPanelController;

    /// Back to the quiz at once, free.
    void OnClickContinueButton() override;

    static void Reflect(TypeBuilder<QuizDescriptionCardController>& type);

protected:
    ResultPanelController* ResultPanel() const override;
};

}  // namespace qd
