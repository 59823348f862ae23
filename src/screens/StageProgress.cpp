/*
 * Writes the current stage and the number of stages into a label, doing the work again only when
 * the stage or the language version has changed or no total is known yet.
 */
#include "screens/StageProgress.h"

#include <algorithm>

#include "content/CSVReader.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Localization.h"

namespace qd {

void StageProgress::OnCreate() {
    if (!progressText) progressText = Owner().GetComponent<TextLabel>();
    if (!progressText) LogError("no progressText to show the stage in");
}

void StageProgress::Redraw() {
    TextLabel* label = progressText.Get();
    if (!label) return;
    const std::int32_t stage = Informations::StageIndex() + 1;
    const std::uint64_t language = Localization::Version();
    // A total of 0 never counts as up to date, so each call asks for the quiz table again until it
    // yields stages.
    if (stage == shownStage && language == shownLanguage && shownTotal > 0) return;
    std::shared_ptr<CSVReader> reader = CSVReader::Instance();
    const std::int32_t total = reader ? reader->TotalStage() : 0;
    shownStage = stage;
    shownLanguage = language;
    shownTotal = total;
    // The stage is capped at the total: with 50 stages, index 50 gives stage 51 but shows 50.
    std::string text =
        total > 0 ? WordWith(WordIDs::stageofall, std::to_string(std::min(stage, total)), std::to_string(total))
                  : Localization::Text(static_cast<int>(WordIDs::stage));
    if (label->text != text) label->text = std::move(text);
}

void StageProgress::Reflect(TypeBuilder<StageProgress>& type) {
    type.Field("progressText", &StageProgress::progressText);
}

}  // namespace qd
