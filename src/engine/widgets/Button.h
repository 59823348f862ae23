#pragma once
// A push button: a click is a press and a release on it. It fires only while it is active,
// interactable (its own flag and every opacity group above it) and not covered by something that
// takes the press. While pressed or disabled it tints its target image.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Binding.h"

namespace qd {

class Image;

class Button : public Component {
    QD_COMPONENT(Button)
public:
    bool interactable = true;
    bool pressed = false;    ///< set by input
    Ref<Image> targetImage;  ///< tinted; unset: the first image on the button's own object
    Color normalTint{1, 1, 1, 1};
    Color pressedTint = Color::FromRGBA8(200, 200, 200, 255);
    Color disabledTint = Color::FromRGBA8(200, 200, 200, 128);
    std::vector<Binding> onClick;  ///< authored bindings, run in order

    /// Adds a listener run after the authored bindings; returns its id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int listenerId);
    void RemoveAllListeners();

    /// Whether a press would fire now: active in the hierarchy and interactable all the way up.
    bool IsInteractable() const;
    /// Runs the click: authored bindings, then listeners. Does not check IsInteractable: input
    /// and the driver do that before calling it.
    void Click();

    /// The tint to draw with now (pressed state is set by input).
    Color CurrentTint() const;
    /// The image the tint goes to: targetImage, or the first image on the button's object.
    /// Worked out when asked, so that thousands of buttons made at once do nothing for it.
    Image* TintedImage() const;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 1;
};

}  // namespace qd
