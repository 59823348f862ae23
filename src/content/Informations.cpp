#include "content/Informations.h"

#include "content/Constants.h"
#include "content/CSVReader.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>

namespace qd {

std::int32_t Informations::Guarded(const char* key, std::int32_t defaultValue, std::int32_t low, std::int32_t high) {
    return std::clamp(Prefs::GetInt(key, defaultValue), low, std::max(low, high));
}

namespace {

std::int32_t StageLimit() {
    return CSVReader::instance ? CSVReader::instance->TotalStage() : Informations::kMaxStageIndex;
}

}  // namespace

std::int32_t Informations::StageIndex() { return Guarded(Constants::CurrentStageIndexKey, 0, 0, StageLimit()); }
void Informations::SetStageIndex(std::int32_t value) {
    Prefs::SetInt(Constants::CurrentStageIndexKey, std::clamp(value, 0, kMaxStageIndex));
}

std::int32_t Informations::HeartAmount() { return Guarded(Constants::CurrentHeartAmountKey, 3, 0, kMaxHearts); }
void Informations::SetHeartAmount(std::int32_t value) {
    Prefs::SetInt(Constants::CurrentHeartAmountKey, std::clamp(value, 0, kMaxHearts));
}

bool Informations::IsPlayBGM() { return Prefs::GetInt(Constants::IsPlayBGMKey, 1) == 1; }
void Informations::SetIsPlayBGM(bool value) { Prefs::SetInt(Constants::IsPlayBGMKey, value ? 1 : 0); }

bool Informations::DecorativeEffects() { return Prefs::GetInt(PrefKeys::GRAPHICS, 1) != 0; }

}  // namespace qd
