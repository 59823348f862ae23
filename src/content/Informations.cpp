#include "content/Informations.h"

#include "content/Constants.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

std::int32_t Informations::StageIndex() { return Prefs::GetInt(Constants::CurrentStageIndexKey, 0); }
void Informations::SetStageIndex(std::int32_t value) { Prefs::SetInt(Constants::CurrentStageIndexKey, value); }

std::int32_t Informations::HeartAmount() { return Prefs::GetInt(Constants::CurrentHeartAmountKey, 3); }
void Informations::SetHeartAmount(std::int32_t value) { Prefs::SetInt(Constants::CurrentHeartAmountKey, value); }

bool Informations::IsPlayBGM() { return Prefs::GetInt(Constants::IsPlayBGMKey, 1) == 1; }
void Informations::SetIsPlayBGM(bool value) { Prefs::SetInt(Constants::IsPlayBGMKey, value ? 1 : 0); }

bool Informations::DecorativeEffects() { return Prefs::GetInt(PrefKeys::GRAPHICS, 1) != 0; }

}  // namespace qd
