/*
 * Fills the numbered marks of a localized word and hands the localization service the word names
 * and the two language tables.
 */
#include "content/WordIDs.h"

#include <string>
#include <vector>

#include "content/SupportedLanguages.h"
#include "engine/services/Localization.h"

namespace qd {

std::string WordWith(WordIDs id, std::string_view first, std::string_view second) {
    std::string text = Localization::Text(static_cast<int>(id));
    const std::string_view values[] = {first, second};
    // Searching by mark lets a translation place the two values in either order. Only the first
    // occurrence is replaced, and an absent mark is skipped.
    for (int i = 0; i < 2; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), values[i]);
    }
    return text;
}

void RegisterGameWords() {
    Localization::SetWordNames(std::vector<std::string>(kWordNames.begin(), kWordNames.end()));
    Localization::AddLanguage(static_cast<int>(SupportedLanguages::English), "Words/English");
    Localization::AddLanguage(static_cast<int>(SupportedLanguages::Turkish), "Words/Turkish");
}

}  // namespace qd
