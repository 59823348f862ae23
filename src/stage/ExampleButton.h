#pragma once
// An answer button's look: normal (light grey), correct (dark blue) or incorrect (pink). It comes
// back normal every time it is shown. The variants colour their mark or label to match: dark blue
// on a normal button, light grey on a coloured one.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/widgets/Image.h"
#include "ui/Palette.h"

namespace qd {

class ExampleButton : public Component {
    QD_COMPONENT(ExampleButton)
public:
    /// The image on the button's own object, taken at creation.
    Ref<Image> buttonImage;
    // The palette, fixed for every answer button rather than authored per button.
    const Color darkBlueColor = Palette::DARK_BLUE;
    const Color whiteGrayColor = Palette::WHITE_GRAY;
    const Color blackPinkColor = Palette::PINK;  // plain pink, despite the name

    void SetCorrect();
    void SetIncorrect();
    void SetNormal();

    static void Reflect(TypeBuilder<ExampleButton>& type);

protected:
    void OnCreate() override;
    void OnActivate() override;
    /// Colours the variant's mark or label; the plain button has none.
    virtual void SetMarkColor(Color color);

private:
    void Paint(Color button, Color mark);
};

}  // namespace qd
