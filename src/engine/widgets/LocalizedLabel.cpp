#include "engine/widgets/LocalizedLabel.h"

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

void LocalizedLabel::OnActivate() { Refresh(); }

void LocalizedLabel::OnFrame() {
    if (shownVersion != Localization::Version() || shownWord != wordId) Refresh();
}

void LocalizedLabel::Refresh() {
    // Before any language is set there is nothing to show yet; the authored text stays.
    if (Localization::CurrentLanguage() < 0) return;
    if (auto* label = Owner().GetComponent<TextLabel>()) label->text = Localization::Text(wordId);
    shownVersion = Localization::Version();
    shownWord = wordId;
}

}  // namespace qd
