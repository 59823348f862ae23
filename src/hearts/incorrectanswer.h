#pragma once
// The wrong-answer offer: the panel opened from the result panel when no heart is left. Each time
// it becomes active it asks for an interstitial and lets its watch button take presses again; the
// button asks for a rewarded video worth one heart (RewardKind::WRONG_ANSWER_HEART), and the payout (giveincreard, run by
// the facade once the video has been watched) adds the heart and stops the button, so one showing
// of the panel pays at most once.
//
// Whoever opens it may pass a callback that runs after the payout (the result panel uses it to
// offer its continue again); the panel then closes. Back closes it as its close button does.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"

namespace qd {

class incorrectanswer : public Component {
    QD_COMPONENT(incorrectanswer)
public:
    Ref<Button> watchad;

    /// Switches the panel on; `whenPaid` (may be empty) runs once after its payout, `whenClosed`
    /// (may be empty) once when it is closed without one. A second Open while open is ignored.
    void Open(std::function<void()> whenPaid, std::function<void()> whenClosed = {});
    /// Switches the panel off without paying (its close button).
    void Close();
    /// Asks the facade for a rewarded video of kind WRONG_ANSWER_HEART.
    void Watchincad();
    /// The payout: one heart, and the watch button stops taking presses.
    void giveincreard();

    static void Reflect(TypeBuilder<incorrectanswer>& type);

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    std::function<void()> paid;
    std::function<void()> closed;
};

}  // namespace qd
