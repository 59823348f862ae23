#pragma once
// Arranges the children of the levels popup's content area in a grid from the top left: a fixed
// cell size, `columns` cells per row, gaps between cells. The popup sets only the content's height
// and position; where each button sits is this layout's business. It re-arranges whenever the
// number of children changes (checked every frame) or when asked.

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qd {

class LevelGridLayout : public Component {
    QD_COMPONENT(LevelGridLayout)
public:
    Vec2 cellSize{300.0f, 300.0f};
    Vec2 spacing{25.0f, 25.0f};
    int columns = 3;

    /// Places every live child now: anchored at the content's top left, row by row.
    void Arrange();

    static void Reflect(TypeBuilder<LevelGridLayout>& type);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    std::size_t arrangedCount = 0;
    bool arranged = false;
};

}  // namespace qd
