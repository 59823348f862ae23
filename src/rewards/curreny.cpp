#include "rewards/curreny.h"

#include <string>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Prefs.h"

namespace qd {

void curreny::Reflect(TypeBuilder<curreny>& type) { type.Field("currenytext", &curreny::currenytext); }

void curreny::OnCreate() {
    if (!currenytext) LogError("no currenytext to show the balance in");
}

void curreny::Redraw() {
    TextLabel* label = currenytext.Get();
    if (!label) return;
    std::string text = std::to_string(Informations::Coins());
    // Assigning the same text still costs nothing to draw, but skip it anyway.
    if (label->text != text) label->text = std::move(text);
}

}  // namespace qd
