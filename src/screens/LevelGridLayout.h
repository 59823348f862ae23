#pragma once
// Arranges the children of the levels popup's content area in a grid from the top left: a fixed
// cell size, `columns` cells per row, gaps between cells. The popup sets only the content's height
// and position; where each button sits is this layout's business. It re-arranges whenever a child
// comes, goes or changes place (checked every frame) or when asked, and tells drawing which
// buttons lie in view.

#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/widgets/ListLayout.h"

namespace qd {

class LevelGridLayout : public ListLayout {
    QD_COMPONENT(LevelGridLayout)
public:
    Vec2 cellSize{300.0f, 300.0f};
    Vec2 spacing{25.0f, 25.0f};
    int columns = 3;

    /// Places every live child now: anchored at the content's top left, row by row.
    void Arrange();

    bool ChildrenInBand(Vec2 size, float bottom, float top, std::size_t& first, std::size_t& end) const override;

    static void Reflect(TypeBuilder<LevelGridLayout>& type);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    // The arrangement last made, as it was made: the fields may change before the next one.
    std::uint64_t arrangedOrder = 0;
    std::size_t arrangedCount = 0;
    Vec2 arrangedCell;
    float arrangedPitch = 0.0f;  ///< from one row's top to the next one's
    int arrangedColumns = 1;
    bool everyChildPlaced = false;  ///< false: a child without a rectangle fills the whole grid
    bool arranged = false;
};

}  // namespace qd
