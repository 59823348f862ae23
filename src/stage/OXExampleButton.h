#pragma once
// A button of the true/false area: its O or X mark (an image and the images drawn below it, such
// as the second bar of the X) and the word under it turn light on a coloured button.

#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "stage/ExampleButton.h"

namespace qd {

class OXExampleButton : public ExampleButton {
    QD_COMPONENT(OXExampleButton)
public:
    Ref<Image> oxImage;
    /// The word for true or false under the mark; optional.
    Ref<TextLabel> labelText;

    static void Reflect(TypeBuilder<OXExampleButton>& type);

protected:
    void SetMarkColor(Color color) override;
};

}  // namespace qd
