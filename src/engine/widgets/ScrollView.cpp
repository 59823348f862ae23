#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {
namespace {

// How far the content can travel: its height beyond the view's, never negative.
float Range(const ScrollView& view, const LayoutRect& content) {
    Vec2 viewSize = LayoutRect::PlacementOf(view.Owner()).size;
    float contentHeight = content.SizeIn(viewSize).y;
    return std::max(0.0f, contentHeight - viewSize.y);
}

}  // namespace

// NOTE: the content is expected to be anchored at the view's top with its pivot at its top, as
// scroll lists are authored; its anchored y then runs from 0 (top shown) to Range (bottom shown).
float ScrollView::NormalizedPosition() const {
    if (!content) return 1.0f;
    float range = Range(*this, *content);
    if (range <= 0.0f) return 1.0f;
    return std::clamp(1.0f - content->anchoredPosition.y / range, 0.0f, 1.0f);
}

void ScrollView::SetNormalizedPosition(float value) {
    if (!content) return;
    float range = Range(*this, *content);
    content->anchoredPosition.y = range * (1.0f - std::clamp(value, 0.0f, 1.0f));
}

void ScrollView::ScrollBy(float dy) {
    if (!content) return;
    float range = Range(*this, *content);
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y + dy, 0.0f, range);
}

void ScrollView::ScrollTo(float offset) {
    if (!content) return;
    float range = Range(*this, *content);
    content->anchoredPosition.y = std::isfinite(offset) ? std::clamp(offset, 0.0f, range) : 0.0f;
}

void ScrollView::OnCanvasResize() {
    if (content) ScrollTo(content->anchoredPosition.y);
}

}  // namespace qd
