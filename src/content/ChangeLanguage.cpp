/*
 * Holds the language choice in isEnglish and carries it outward. OnStart replaces the authored
 * value with the saved one, the two switch methods change flag and preference together, and
 * OnFrame passes the flag to Localization.
 */
#include "content/ChangeLanguage.h"

#include "content/Constants.h"
#include "content/SupportedLanguages.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"

namespace qd {
Ref<ChangeLanguage> ChangeLanguage::ins;

// A later instance replaces an earlier one here.
void ChangeLanguage::OnCreate() { ins = this; }

void ChangeLanguage::OnStart() {
    if (!Prefs::HasKey(PrefKeys::LANGUAGE)) Prefs::SetInt(PrefKeys::LANGUAGE, 0);
    isEnglish = Prefs::GetInt(PrefKeys::LANGUAGE) == 0;
}

void ChangeLanguage::OnFrame() {
    // Told every frame, changed or not: the service does nothing when the language is current.
    Localization::SetLanguage(static_cast<int>(isEnglish ? SupportedLanguages::English : SupportedLanguages::Turkish));
}

void ChangeLanguage::ChangelanguagetoTurk() {
    isEnglish = false;
    Prefs::SetInt(PrefKeys::LANGUAGE, 1);
}

void ChangeLanguage::ChangelanguagetoEnglish() {
    isEnglish = true;
    // The same 0 that OnStart writes when the key is missing, so the next start reads English.
    Prefs::SetInt(PrefKeys::LANGUAGE, 0);
}

void ChangeLanguage::Reflect(TypeBuilder<ChangeLanguage>& type) {
    type.Field("isEnglish", &ChangeLanguage::isEnglish)
        .Method("ChangelanguagetoTurk", &ChangeLanguage::ChangelanguagetoTurk)
        .Method("ChangelanguagetoEnglish", &ChangeLanguage::ChangelanguagetoEnglish);
}

}  // namespace qd
