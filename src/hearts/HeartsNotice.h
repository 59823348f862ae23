#pragma once
// A line that says for a moment why an offer gave nothing (the hearts are full, or a purchase
// would pass the most a save holds), over the panel it belongs to. It fades in, stays for
// `seconds` and fades out; a new message restarts it. It takes no presses.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/TextLabel.h"
#include "ui/Element.h"

namespace qd {

class HeartsNotice : public Component {
    QD_COMPONENT(HeartsNotice)
public:
    Ref<TextLabel> label;
    float seconds = 2.5f;

    /// Shows `text` for `seconds`.
    void Flash(const std::string& text);
    /// Shows the word table's text for `wordId` for `seconds`.
    void FlashWord(int wordId);

    static void Reflect(TypeBuilder<HeartsNotice>& type);

protected:
    void OnCreate() override;

private:
    int shows = 0;
};

}  // namespace qd
