#pragma once
// The result side of a card that asks a quiz: a correct face, an incorrect face and the buttons on
// them. Both faces start hidden whenever the panel is switched on. The quiz card's panel and the
// review card's panel fill the faces differently; the card decides what the buttons do.
//
// NOTE: ResultPanelController is registered as an abstract base: scenes place the concrete panels,
// which inherit its fields and methods with Base<ResultPanelController>().

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"

namespace qd {

class ResultPanelController : public Component {
    QD_COMPONENT(ResultPanelController)
public:
    Ref<GameObject> correctArea;
    Ref<GameObject> incorrectArea;
    /// Switched together by SetInteractableButtons.
    std::vector<Ref<Button>> buttons;

    /// Takes what the faces show for the quiz at zero-based `quizSequence` of `quizAmount`.
    virtual void SetDescription(const std::string& description, int quizSequence, int quizAmount) = 0;
    /// Shows and fills the correct or the incorrect face, and makes the buttons usable.
    virtual void SetPanel(bool isCorrect) = 0;
    void SetInteractableButtons(bool isInteractable);

    static void Reflect(TypeBuilder<ResultPanelController>& type);

protected:
    void OnActivate() override;
};

}  // namespace qd
