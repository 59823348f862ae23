#pragma once
// The coin display: shows the saved balance, read every frame, so a change anywhere shows on the
// next frame without telling it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class curreny : public Component {
    QD_COMPONENT(curreny)
public:
    Ref<TextLabel> currenytext;

    static void Reflect(TypeBuilder<curreny>& type);

protected:
    void OnCreate() override;
    void OnActivate() override { Redraw(); }
    void OnFrame() override { Redraw(); }

private:
    void Redraw();
};

}  // namespace qd
