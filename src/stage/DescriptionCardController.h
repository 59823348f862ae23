#pragma once
// The review card of a cleared stage: the quiz's description with buttons to step to the previous
// or next quiz of the stage and to leave. It has no result side.

#include "engine/core/Object.h"
#include "stage/CardController.h"
#include "stage/DescriptionPanelController.h"

namespace qd {

class DescriptionCardController : public CardController {
    QD_COMPONENT(DescriptionCardController)
public:
    Ref<DescriptionPanelController> descriptionPanelController;

    void ShowSubPanel(SubPanelType type) override;

    void OnClickNextButton();
    void OnClickPreviousButton();
    /// The quit question.
    void OnClickExitButton();
    /// The description is up with its buttons usable.
    bool CanAskToQuit() const override;
    /// What the exit button does.
    bool AskToQuitNow() override;

    static void Reflect(TypeBuilder<DescriptionCardController>& type);
};

}  // namespace qd
