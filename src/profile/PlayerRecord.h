#pragma once
// The player's record on the profile: stages cleared, the share of played clears made at the
// first try, the best streak of them and every coin earned. Read from the saved values each frame
// it shows, so it is never out of date.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class PlayerRecord : public Component {
    QD_COMPONENT(PlayerRecord)
public:
    Ref<TextLabel> clearedText;
    /// "83%"; "-" before the first counted clear.
    Ref<TextLabel> firstTryText;
    Ref<TextLabel> bestStreakText;
    Ref<TextLabel> coinsEarnedText;

    static void Reflect(TypeBuilder<PlayerRecord>& type);

protected:
    void OnActivate() override { Redraw(); }
    void OnFrame() override { Redraw(); }

private:
    void Redraw();
};

}  // namespace qd
