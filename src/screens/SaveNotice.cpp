/*
 * Polls the preference store once a second and turns its health into the notice text. OnStart
 * queues one early check and starts Loop, which re-arms itself after each tick; a dismissal runs
 * the same Check directly. Check builds the text afresh each time and compares it with `shown`, so
 * the label and the log are touched only on a change.
 */
#include "screens/SaveNotice.h"

#include "content/WordIDs.h"
#include "engine/anim/Tween.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

void SaveNotice::OnStart() {
    if (!panel || !label) LogError("panel and label must be set (label a TextLabel)");
    // After this frame's steps, once the language switch has told the words their language.
    After(
        0.0f, [this] { Check(); }, TimeMode::UNSCALED);
    Loop();
}

void SaveNotice::Loop() {
    // Real time: a paused or slowed game still gets its progress saved.
    After(
        kCheckSeconds,
        [this] {
            // Counts nominal steps, not measured time: at 14 the damaged-save line still passes
            // the test against 15, at the fifteenth tick it fails.
            elapsed += kCheckSeconds;
            Check();
            Loop();
        },
        TimeMode::UNSCALED);
}

void SaveNotice::OnClickDismiss() {
    damagedDismissed = true;
    Check();
}

void SaveNotice::Check() {
    PreferenceStore& store = Prefs::Store();
    // Retried before Health() is read, so the notice reflects the state after the attempt.
    if (store.PendingWrites() > 0) store.RetryPendingWrites();
    const PreferenceHealth health = store.Health();
    std::string text;
    if (!health.cannotSave.empty()) text = Localization::Text(static_cast<int>(WordIDs::notsaved));
    if (!health.movedAside.empty() && !damagedDismissed && elapsed < kDamagedSeconds) {
        if (!text.empty()) text += "\n";
        text += Localization::Text(static_cast<int>(WordIDs::savedamaged)) + "\n" + health.movedAside.string();
    }
    if (text != shown) {
        shown = text;
        if (label) label->text = shown;
        LogInfo(shown.empty() ? "notice cleared" : "notice: " + shown);
    }
    // Applied even when the text did not change: `shown` starts empty, so a panel authored active
    // is hidden by the first check.
    if (panel) panel->SetActive(!shown.empty());
}

void SaveNotice::Reflect(TypeBuilder<SaveNotice>& type) {
    type.Field("panel", &SaveNotice::panel)
        .Field("label", &SaveNotice::label)
        .Method("OnClickDismiss", &SaveNotice::OnClickDismiss)
        .Method("Check", &SaveNotice::Check);
}

}  // namespace qd
