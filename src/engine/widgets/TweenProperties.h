#pragma once
// The interface properties tweens drive. Use them as
//   world.Tweens().To(*group, kOpacity, 1.0f, 0.4f).SetEase(Ease::IN_OUT_QUINT);

#include "engine/anim/Tween.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

#define QD_TWEEN_PROPERTY(NAME, TYPE, VALUE, MEMBER)                                                   \
    inline constexpr TweenProperty<TYPE, VALUE> NAME {                                                 \
        [](const TYPE& t) -> VALUE { return t.MEMBER; }, [](TYPE& t, const VALUE& v) { t.MEMBER = v; } \
    }

QD_TWEEN_PROPERTY(kOpacity, OpacityGroup, float, alpha);
QD_TWEEN_PROPERTY(kImageColor, Image, Color, color);
QD_TWEEN_PROPERTY(kImageFill, Image, float, fillAmount);
QD_TWEEN_PROPERTY(kTextColor, TextLabel, Color, color);
QD_TWEEN_PROPERTY(kTextReveal, TextLabel, float, reveal);
QD_TWEEN_PROPERTY(kAnchorMin, LayoutRect, Vec2, anchorMin);
QD_TWEEN_PROPERTY(kAnchorMax, LayoutRect, Vec2, anchorMax);
QD_TWEEN_PROPERTY(kAnchoredPosition, LayoutRect, Vec2, anchoredPosition);
QD_TWEEN_PROPERTY(kSize, LayoutRect, Vec2, sizeDelta);
QD_TWEEN_PROPERTY(kScale, LayoutRect, Vec2, scale);
QD_TWEEN_PROPERTY(kScaleX, LayoutRect, float, scale.x);
QD_TWEEN_PROPERTY(kRotation, LayoutRect, float, rotation);

#undef QD_TWEEN_PROPERTY

/// Opacity of a text label alone (its colour's alpha), for labels without an opacity group.
inline constexpr TweenProperty<TextLabel, float> kTextAlpha{[](const TextLabel& t) { return t.color.a; },
                                                            [](TextLabel& t, const float& v) { t.color.a = v; }};
/// Opacity of an image alone (its colour's alpha).
inline constexpr TweenProperty<Image, float> kImageAlpha{[](const Image& i) { return i.color.a; },
                                                         [](Image& i, const float& v) { i.color.a = v; }};
/// Uniform scale as one number, for "scale to 1.5".
inline constexpr TweenProperty<LayoutRect, float> kUniformScale{[](const LayoutRect& r) { return r.scale.x; },
                                                                [](LayoutRect& r, const float& v) {
                                                                    r.scale = {v, v};
                                                                }};
/// Position as a 3-vector (z ignored) for punches authored in three axes.
inline constexpr TweenProperty<LayoutRect, Vec3> kPosition3{
    [](const LayoutRect& r) {
        return Vec3{r.anchoredPosition.x, r.anchoredPosition.y, 0};
    },
    [](LayoutRect& r, const Vec3& v) {
        r.anchoredPosition = {v.x, v.y};
    }};

}  // namespace qd
