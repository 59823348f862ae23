#pragma once
// The title logo of the menu: three stacked pieces that fade in together and then split apart,
// the top piece rising and the bottom piece sinking by 15 units while the middle one stays.
// The menu shows it once per run (Show(2): fade 1.4 s, then the split over 0.6 s).
//
// Hidden after creation: switched off, transparent, the pieces closed at (0, 0).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {

class QuizLogo : public Component {
    QD_COMPONENT(QuizLogo)
public:
    /// How far the top and bottom pieces move apart from their resting position, in layout units.
    static constexpr float kSplitDistance = 15.0f;

    Ref<GameObject> topLogo;
    Ref<GameObject> middleLogo;
    Ref<GameObject> bottomLogo;

    /// Switches the logo on, fades it in over 0.7 x duration, then opens the pieces over
    /// 0.3 x duration.
    void Show(float duration);
    /// Closes the pieces over 0.3 x duration, then fades out over 0.7 x duration and switches
    /// the logo off; 0 or less does all of it at once.
    void Hide(float duration);

    static void Reflect(TypeBuilder<QuizLogo>& type);

protected:
    void OnCreate() override;

private:
    void StopMotion();

    Ref<LayoutRect> topRect;
    Ref<LayoutRect> middleRect;  // looked up for completeness; the middle piece never moves
    Ref<LayoutRect> bottomRect;
    Ref<OpacityGroup> opacityGroup;
};

}  // namespace qd
