#pragma once
// Fills the text label on its object with a word in the current language, and again whenever the
// language changes.

#include <cstdint>

#include "engine/core/Component.h"

namespace qd {

class LocalizedLabel : public Component {
    QD_COMPONENT(LocalizedLabel)
public:
    int wordId = 0;

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    void Refresh();
    std::uint64_t shownVersion = ~std::uint64_t{0};
    int shownWord = -1;
};

}  // namespace qd
