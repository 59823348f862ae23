#pragma once
// Fills a text label on its object with a word in the current language, at every activation and
// at the frame after a language change (it has no frame step otherwise). A changed wordId shows at
// the next of these. The label is the last one before it in the object's components (the first
// one when none comes before), so an object of several labels puts each word after its label.

#include <cstdint>

#include "engine/core/Component.h"

namespace qd {

class TextLabel;

class LocalizedLabel : public Component {
    QD_COMPONENT(LocalizedLabel)
public:
    int wordId = 0;

    ~LocalizedLabel() override;

    /// The label it fills (see above), or null.
    TextLabel* Label() const;

protected:
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    void Refresh();
    void Unwatch();
    std::uint64_t watch = 0;  // while active: the language watch that wakes the frame step
    std::uint64_t shownVersion = ~std::uint64_t{0};
    int shownWord = -1;
};

}  // namespace qd
