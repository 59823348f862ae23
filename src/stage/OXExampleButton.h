#pragma once
// A button of the true/false area: its O or X mark turns light on a coloured button.

#include "engine/core/Object.h"
#include "stage/ExampleButton.h"

namespace qd {

class OXExampleButton : public ExampleButton {
    QD_COMPONENT(OXExampleButton)
public:
    Ref<Image> oxImage;

    static void Reflect(TypeBuilder<OXExampleButton>& type);

protected:
    void SetMarkColor(Color color) override;
};

}  // namespace qd
