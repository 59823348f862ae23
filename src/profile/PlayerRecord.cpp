/*
 * Fills the profile's labels from the saved records. Redraw computes each text afresh and Put
 * passes it on to the label, so no copy of the numbers is kept here.
 */
#include "profile/PlayerRecord.h"

#include <algorithm>
#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {
namespace {

void Put(const Ref<TextLabel>& label, std::string text) {
    // Redraw runs every frame, so a label is written only when its text differs; an unset label is
    // skipped.
    if (TextLabel* l = label.Get(); l && l->text != text) l->text = std::move(text);
}

}  // namespace

void PlayerRecord::Redraw() {
    Put(clearedText, std::to_string(Informations::StageIndex()));
    // The divisor of the share: 5 first tries in 6 clears give 500 / 6 = 83%, and 0 clears give
    // "-" instead of a division by zero.
    const std::int64_t clears = Informations::Record(PrefKeys::CLEARS_COUNTED);
    const std::int64_t first = Informations::Record(PrefKeys::FIRST_TRY_CLEARS);
    // Rounded down, so 100% means every one; a first-try count above the clears (a hand-edited
    // save) reads as all.
    Put(firstTryText, clears > 0 ? std::to_string(std::min<std::int64_t>(first, clears) * 100 / clears) + "%" : "-");
    Put(bestStreakText, std::to_string(Informations::Record(PrefKeys::BEST_STREAK)));
    Put(coinsEarnedText, std::to_string(Informations::Record(PrefKeys::COINS_EARNED)));
}

void PlayerRecord::Reflect(TypeBuilder<PlayerRecord>& type) {
    type.Field("clearedText", &PlayerRecord::clearedText)
        .Field("firstTryText", &PlayerRecord::firstTryText)
        .Field("bestStreakText", &PlayerRecord::bestStreakText)
        .Field("coinsEarnedText", &PlayerRecord::coinsEarnedText);
}

}  // namespace qd
