#include "content/ChangeLanguage.h"

#include "content/SupportedLanguages.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"

namespace qd {
namespace {
constexpr const char* kLanguageKey = "language";
}

Ref<ChangeLanguage> ChangeLanguage::ins;

void ChangeLanguage::OnCreate() { ins = this; }

void ChangeLanguage::OnStart() {
    if (!Prefs::HasKey(kLanguageKey)) Prefs::SetInt(kLanguageKey, 0);
    isEnglish = Prefs::GetInt(kLanguageKey) == 0;
}

void ChangeLanguage::OnFrame() {
    // Told every frame, changed or not: the service does nothing when the language is current.
    Localization::SetLanguage(static_cast<int>(isEnglish ? SupportedLanguages::English : SupportedLanguages::Turkish));
}

void ChangeLanguage::ChangelanguagetoTurk() {
    isEnglish = false;
    Prefs::SetInt(kLanguageKey, 1);
}

void ChangeLanguage::ChangelanguagetoEnglish() {
    isEnglish = true;
    Prefs::SetInt(kLanguageKey, 0);
}

}  // namespace qd
