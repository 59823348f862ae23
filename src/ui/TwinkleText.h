#pragma once
// A text label whose opacity swings forever: from where it is to half and back, 2 s per cycle,
// with a slight overshoot at each end. Attached in scenes; nothing calls it. With reduced effects
// (the graphics setting off) it rests at its full opacity and swings again once they are back.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class TwinkleText : public Component {
    QD_COMPONENT(TwinkleText)
public:
    /// The text label on the same object, found at creation.
    Ref<TextLabel> text;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Twinkle();
    bool twinkling = false;
    float restingAlpha = 1.0f;
};

}  // namespace qd
