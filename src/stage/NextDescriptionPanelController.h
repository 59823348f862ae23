#pragma once
// The result side of the review quiz card: the description after a right answer, a plain
// incorrect face after a wrong one (nothing is at stake in a review: no hearts, gauge or
// message). Next shows only before the stage's last quiz, so a review never clears a stage.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "stage/ResultPanelController.h"

namespace qd {

class NextDescriptionPanelController : public ResultPanelController {
    QD_COMPONENT(NextDescriptionPanelController)
public:
    Ref<GameObject> nextButton;
    Ref<TextLabel> descriptionText;
    std::string quizDescription;

    /// Stores the description and decides at once whether next is shown.
    void SetDescription(const std::string& description, int currentQuizSequence, int maxQuizAmount) override;
    void SetPanel(bool isCorrect) override;

    static void Reflect(TypeBuilder<NextDescriptionPanelController>& type);
};

}  // namespace qd
