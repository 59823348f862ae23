/*
 * Hands the word names, in number order, to the localization service, then adds the English and
 * Turkish word tables under language numbers 10 and 37.
 */
#include "content/WordIDs.h"

#include <string>
#include <vector>

#include "content/SupportedLanguages.h"
#include "engine/services/Localization.h"

namespace qd {

void RegisterGameWords() {
    Localization::SetWordNames(std::vector<std::string>(kWordNames.begin(), kWordNames.end()));
    Localization::AddLanguage(static_cast<int>(SupportedLanguages::English), "Words/English");
    Localization::AddLanguage(static_cast<int>(SupportedLanguages::Turkish), "Words/Turkish");
}

}  // namespace qd
