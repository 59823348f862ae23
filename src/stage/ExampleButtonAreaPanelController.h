#pragma once
// The four-choice area: four buttons in the order of the quiz's e01..e04.

#include "content/Quiz.h"
#include "stage/ButtonAreaPanelController.h"

namespace qd {

class ExampleButtonAreaPanelController : public ButtonAreaPanelController {
    QD_COMPONENT(ExampleButtonAreaPanelController)
public:
    /// Writes e01..e04 into the first text label under buttons 0..3 (an absent text shows empty).
    void SetExamples(const Quiz& quiz);

    static void Reflect(TypeBuilder<ExampleButtonAreaPanelController>& type);
};

}  // namespace qd
