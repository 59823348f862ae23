#include "stage/OXExampleButton.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void OXExampleButton::SetMarkColor(Color color) {
    if (Image* mark = oxImage.Get()) mark->color = color;
}

void OXExampleButton::Reflect(TypeBuilder<OXExampleButton>& type) {
    type.Base<ExampleButton>().Field("oxImage", &OXExampleButton::oxImage);
}

}  // namespace qd
