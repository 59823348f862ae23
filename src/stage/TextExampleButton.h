#pragma once
// A button of the four-choice area: its choice text turns light on a coloured button.

#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "stage/ExampleButton.h"

namespace qd {

class TextExampleButton : public ExampleButton {
    QD_COMPONENT(TextExampleButton)
public:
    Ref<TextLabel> buttonText;

    static void Reflect(TypeBuilder<TextExampleButton>& type);

protected:
    void SetMarkColor(Color color) override;
};

}  // namespace qd
