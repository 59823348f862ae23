#pragma once
// "Stage 7 / 304" on the menu: the stage to play next and how many the quiz table of the current
// language holds (never a fixed number: the tables grow). After the last stage it shows the last.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class StageProgress : public Component {
    QD_COMPONENT(StageProgress)
public:
    /// The label written; by default the one on the component's own object.
    Ref<TextLabel> progressText;

    static void Reflect(TypeBuilder<StageProgress>& type);

protected:
    void OnCreate() override;
    void OnActivate() override { Redraw(); }
    void OnFrame() override { Redraw(); }

private:
    void Redraw();
    // What the label shows was made from; a reader is built only when one changes (building it
    // splits the whole table).
    std::int32_t shownStage = -1;
    std::uint64_t shownLanguage = 0;
    std::int32_t shownTotal = 0;
};

}  // namespace qd
