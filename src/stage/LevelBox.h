#pragma once
// The level banner that opens a stage: it zooms in with the stage's number, holds for 2 s, zooms
// out and reports that it has finished. The stage screen (and the slide stage screen) create one
// per showing and destroy it in the completion; the banner never destroys itself.
//
// A new banner is switched off and transparent. With zoom-in `duration` d the completion comes
// d + 2 + 0.4 s after ShowAndHide; afterwards the banner stays switched on and transparent.

#include <functional>

#include "engine/core/Object.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"
#include "stage/Banner.h"

namespace qd {

class LevelBox : public Banner {
    QD_COMPONENT(LevelBox)
public:
    using DidFinishedShow = std::function<void()>;

    /// Shows the stage number.
    Ref<TextLabel> levelText;

    /// Shows the zero-based `stageIndex` as `stageIndex` + 1, zooming in over `duration`, then
    /// holds, zooms out and calls `didFinishedShow` (which may be empty).
    void ShowAndHide(int stageIndex, float duration, DidFinishedShow didFinishedShow = nullptr);

    static void Reflect(TypeBuilder<LevelBox>& type);

protected:
    void OnCreate() override;

private:
    // Found on the banner's own object at creation.
    Ref<LayoutRect> rectTransform;
};

}  // namespace qd
