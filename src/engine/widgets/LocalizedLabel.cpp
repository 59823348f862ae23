#include "engine/widgets/LocalizedLabel.h"

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

LocalizedLabel::~LocalizedLabel() { Unwatch(); }

void LocalizedLabel::OnActivate() {
    // Labels wait for a language change outside the frame: a menu holds thousands of them.
    if (!watch) watch = Localization::Watch([this] { ResumeFrameSteps(); });
    Refresh();
    PauseFrameSteps();  // shown now; the watch wakes it for the next language
}

void LocalizedLabel::OnFrame() {
    if (shownVersion != Localization::Version() || shownWord != wordId) Refresh();
    PauseFrameSteps();
}

void LocalizedLabel::OnDeactivate() { Unwatch(); }

void LocalizedLabel::Unwatch() {
    if (watch) Localization::Unwatch(watch);
    watch = 0;
}

void LocalizedLabel::Refresh() {
    // Before any language is set there is nothing to show yet; the authored text stays.
    if (Localization::CurrentLanguage() < 0) return;
    if (TextLabel* label = Label()) label->text = Localization::Text(wordId);
    shownVersion = Localization::Version();
    shownWord = wordId;
}

TextLabel* LocalizedLabel::Label() const {
    TextLabel* before = nullptr;
    bool passed = false;
    for (const auto& c : Owner().Components()) {
        if (c.get() == this) {
            if (before) return before;
            passed = true;
            continue;
        }
        if (auto* label = c->IsAlive() ? GameObject::As<TextLabel>(c.get()) : nullptr) {
            if (passed) return label;  // none before it: the first after
            before = label;
        }
    }
    return before;
}

}  // namespace qd
