/*
 * Puts a message on the label and fades the object's Element in, then out after `seconds`.
 * FlashWord looks its text up and goes through Flash, and a counter of showings ties each hide
 * timer to its own message.
 */
#include "hearts/HeartsNotice.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"

namespace qd {
namespace {
constexpr float kNoticeFadeSeconds = 0.25f;
}

void HeartsNotice::Reflect(TypeBuilder<HeartsNotice>& type) {
    type.Field("label", &HeartsNotice::label)
        .Field("seconds", &HeartsNotice::seconds)
        .Method("FlashWord", &HeartsNotice::FlashWord);
}

void HeartsNotice::OnCreate() {
    if (!label) LogError("no label to say it on");
    if (!Owner().GetComponent<Element>()) LogError("the object has no Element to show it with");
}

void HeartsNotice::Flash(const std::string& text) {
    if (TextLabel* l = label.Get()) l->text = text;
    LogInfo("says: " + text);
    Element* element = Owner().GetComponent<Element>();
    if (!element) return;
    const int show = ++shows;
    element->Hide(0.0f);
    element->Show(kNoticeFadeSeconds, Ease::LINEAR);
    After(seconds, [this, show] {
        // A later Flash has raised `shows`, so this older timer must not cut the newer message
        // short.
        if (show != shows) return;
        if (Element* e = Owner().GetComponent<Element>()) e->Hide(kNoticeFadeSeconds);
    });
}

void HeartsNotice::FlashWord(int wordId) { Flash(Localization::Text(wordId)); }

}  // namespace qd
