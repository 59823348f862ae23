#include "screens/LevelGridLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

void LevelGridLayout::OnStart() { Arrange(); }

void LevelGridLayout::OnFrame() {
    if (!arranged || Owner().ChildCount() != arrangedCount) Arrange();
}

void LevelGridLayout::Arrange() {
    const int perRow = std::max(1, columns);
    std::size_t i = 0;
    Owner().ForEachChild([&](GameObject& child) {
        if (auto* rect = child.GetComponent<LayoutRect>()) {
            const int column = static_cast<int>(i % static_cast<std::size_t>(perRow));
            const int row = static_cast<int>(i / static_cast<std::size_t>(perRow));
            rect->anchorMin = {0.0f, 1.0f};
            rect->anchorMax = {0.0f, 1.0f};
            rect->pivot = {0.0f, 1.0f};
            rect->sizeDelta = cellSize;
            rect->anchoredPosition = {static_cast<float>(column) * (cellSize.x + spacing.x),
                                      -static_cast<float>(row) * (cellSize.y + spacing.y)};
        }
        ++i;
    });
    arrangedCount = i;
    arranged = true;
}

void LevelGridLayout::Reflect(TypeBuilder<LevelGridLayout>& type) {
    type.Field("cellSize", &LevelGridLayout::cellSize)
        .Field("spacing", &LevelGridLayout::spacing)
        .Field("columns", &LevelGridLayout::columns)
        .Method("Arrange", &LevelGridLayout::Arrange);
}

}  // namespace qd
