/*
 * Places child objects in a fixed-cell grid and works out which of them can lie in a visible band.
 * Arrange writes the positions and keeps a snapshot of the child order, count and metrics it used.
 * OnFrame compares the live order with that snapshot to decide on a new pass, and ChildrenInBand
 * answers from the snapshot alone, refusing when it no longer matches.
 */
#include "screens/LevelGridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

void LevelGridLayout::OnStart() { Arrange(); }

// Only the child order is watched: a change to cellSize, spacing or columns shows after the next
// Arrange.
void LevelGridLayout::OnFrame() {
    // The count alone misses a button swapped for another in one frame, or moved among its siblings.
    if (!arranged || Owner().ChildOrderVersion() != arrangedOrder) Arrange();
}

void LevelGridLayout::Arrange() {
    // Zero or negative columns count as one, which keeps the modulo and division below defined.
    const int perRow = std::max(1, columns);
    std::size_t i = 0;
    bool placedAll = true;
    Owner().ForEachChild([&](GameObject& child) {
        if (auto* rect = child.GetComponent<LayoutRect>()) {
            const int column = static_cast<int>(i % static_cast<std::size_t>(perRow));
            const int row = static_cast<int>(i / static_cast<std::size_t>(perRow));
            rect->anchorMin = {0.0f, 1.0f};
            rect->anchorMax = {0.0f, 1.0f};
            rect->pivot = {0.0f, 1.0f};
            rect->sizeDelta = cellSize;
            // With the defaults, child 4 gets column 1, row 1 and so (325, -325); y is negative
            // because rows run down from the top.
            rect->anchoredPosition = {static_cast<float>(column) * (cellSize.x + spacing.x),
                                      -static_cast<float>(row) * (cellSize.y + spacing.y)};
        } else {
            placedAll = false;
        }
        // A child without a rectangle still uses up its cell, so index and child position stay in
        // step.
        ++i;
    });
    arrangedCount = i;
    arrangedOrder = Owner().ChildOrderVersion();
    arrangedCell = cellSize;
    arrangedPitch = cellSize.y + spacing.y;
    arrangedColumns = perRow;
    everyChildPlaced = placedAll;
    arranged = true;
}

// On true, children first to end - 1 may be in view; on false both outputs are untouched and no
// range is known.
bool LevelGridLayout::ChildrenInBand(Vec2 size, float bottom, float top, std::size_t& first, std::size_t& end) const {
    if (!arranged || !everyChildPlaced || Owner().ChildOrderVersion() != arrangedOrder ||
        Owner().ChildCount() != arrangedCount)
        return false;
    // Rows overlapping or stacked upwards (no pitch) have no band of their own.
    if (!(arrangedPitch > 0.0f) || !(arrangedCell.y >= 0.0f)) return false;
    // A button drawn scaled up or nudged still counts: two rows of margin on either side.
    const float margin = 2.0f * std::max(arrangedPitch, arrangedCell.y);
    // Row r spans size.y - r * pitch - cell .. size.y - r * pitch.
    const double lowest = std::floor((static_cast<double>(size.y) - top - arrangedCell.y - margin) / arrangedPitch);
    const double highest = std::ceil((static_cast<double>(size.y) - bottom + margin) / arrangedPitch);
    // Checked before the casts below, since converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(lowest) || !std::isfinite(highest)) return false;
    // Rounded up: 31 children in 3 columns make (31 + 2) / 3 = 11 rows.
    const double rows = static_cast<double>((arrangedCount + static_cast<std::size_t>(arrangedColumns) - 1) /
                                            static_cast<std::size_t>(arrangedColumns));
    const double fromRow = std::clamp(lowest, 0.0, rows);
    // The lower bound fromRow keeps the range from running backwards.
    const double toRow = std::clamp(highest + 1.0, fromRow, rows);
    const auto perRow = static_cast<std::size_t>(arrangedColumns);
    first = std::min(arrangedCount, static_cast<std::size_t>(fromRow) * perRow);
    // The last row may be partly filled, so the end is capped at the child count.
    end = std::min(arrangedCount, static_cast<std::size_t>(toRow) * perRow);
    return true;
}

void LevelGridLayout::Reflect(TypeBuilder<LevelGridLayout>& type) {
    type.Base<ListLayout>();
    type.Field("cellSize", &LevelGridLayout::cellSize)
        .Field("spacing", &LevelGridLayout::spacing)
        .Field("columns", &LevelGridLayout::columns)
        .Method("Arrange", &LevelGridLayout::Arrange);
}

}  // namespace qd
