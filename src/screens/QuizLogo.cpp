/*
 * Animates a three-piece logo in and out with chained tweens, where the end of one phase starts
 * the next. OnCreate looks up the rects and the opacity group that both directions work on and
 * leaves the logo hidden. Show and Hide first stop any motion under way, then tween towards their
 * own end state without resetting the pieces.
 */
#include "screens/QuizLogo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {
// The shares add up to 1, so both phases fill the duration: Hide(1) closes for 0.3 s, then fades
// for 0.7 s.
constexpr float kFadeShare = 0.7f;
constexpr float kSplitShare = 0.3f;
constexpr Vec2 kClosed{0.0f, 0.0f};
constexpr Vec2 kTopOpen{0.0f, QuizLogo::kSplitDistance};
constexpr Vec2 kBottomOpen{0.0f, -QuizLogo::kSplitDistance};

Ref<LayoutRect> RectOf(const Ref<GameObject>& piece) {
    return piece ? Ref<LayoutRect>(piece->GetComponent<LayoutRect>()) : Ref<LayoutRect>();
}
}  // namespace

void QuizLogo::OnCreate() {
    topRect = RectOf(topLogo);
    middleRect = RectOf(middleLogo);
    bottomRect = RectOf(bottomLogo);
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    if (!topRect || !middleRect || !bottomRect) {
        LogError("topLogo, middleLogo and bottomLogo must be objects with a LayoutRect");
    }
    if (!opacityGroup) LogError("the logo needs an OpacityGroup");
    // Also runs after a failed lookup; Hide then only switches the object off.
    Hide(0.0f);
}

void QuizLogo::Show(float duration) {
    Owner().SetActive(true);
    if (!opacityGroup || !topRect || !bottomRect) {
        LogError("Show", "pieces or opacity group missing");
        return;
    }
    // Must follow the check above, because StopMotion dereferences all three references.
    StopMotion();
    const float split = kSplitShare * duration;
    GetWorld()
        .Tweens()
        .To(*opacityGroup, kOpacity, 1.0f, kFadeShare * duration)
        .SetLink(*this)
        .OnComplete([this, split] {
            // Checked again because this runs only when the fade ends, and the pieces may be gone
            // by then.
            if (!topRect || !bottomRect) return;
            TweenEngine& tweens = GetWorld().Tweens();
            tweens.To(*topRect, kAnchoredPosition, kTopOpen, split);
            tweens.To(*bottomRect, kAnchoredPosition, kBottomOpen, split);
        });
}

void QuizLogo::Hide(float duration) {
    if (!opacityGroup || !topRect || !bottomRect) {
        Owner().SetActive(false);
        return;
    }
    StopMotion();
    // Writes the end values directly, so the next Show starts closed and transparent.
    if (duration <= 0.0f) {
        topRect->anchoredPosition = kClosed;
        bottomRect->anchoredPosition = kClosed;
        opacityGroup->alpha = 0.0f;
        Owner().SetActive(false);
        return;
    }
    const float fade = kFadeShare * duration;
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.To(*topRect, kAnchoredPosition, kClosed, kSplitShare * duration);
    // Both pieces close in the same time, so one completion is enough to start the fade.
    tweens.To(*bottomRect, kAnchoredPosition, kClosed, kSplitShare * duration).SetLink(*this).OnComplete([this, fade] {
        if (!opacityGroup) return;
        GetWorld().Tweens().To(*opacityGroup, kOpacity, 0.0f, fade).SetLink(*this).OnComplete([this] {
            Owner().SetActive(false);
        });
    });
}

// A Show during a Hide (or the reverse) must not be undone by the other's pending completion.
void QuizLogo::StopMotion() {
    TweenEngine& tweens = GetWorld().Tweens();
    tweens.Kill(*opacityGroup);
    tweens.Kill(*topRect);
    tweens.Kill(*bottomRect);
}

void QuizLogo::Reflect(TypeBuilder<QuizLogo>& type) {
    type.Field("topLogo", &QuizLogo::topLogo)
        .Field("middleLogo", &QuizLogo::middleLogo)
        .Field("bottomLogo", &QuizLogo::bottomLogo)
        .Method("Show", &QuizLogo::Show)
        .Method("Hide", &QuizLogo::Hide);
}

}  // namespace qd
