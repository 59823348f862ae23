#include "engine/widgets/TextLabel.h"

#include <cmath>

#include "engine/widgets/RichText.h"

namespace qd {

int TextLabel::LetterCount() const { return RichText::LetterCount(text, richText); }

int TextLabel::RevealedLetters() const {
    // NaN and anything below zero show nothing.
    if (!(reveal > 0.0f)) return 0;
    int letters = LetterCount();
    if (reveal >= 1.0f) return letters;
    // The small bias keeps 0.3 x 10 from landing on 2.9999 in float arithmetic.
    return static_cast<int>(std::floor(static_cast<double>(reveal) * letters + 1e-4));
}

std::string TextLabel::RevealedText() const {
    if (reveal >= 1.0f) return text;
    return RichText::Reveal(text, RevealedLetters(), richText);
}

}  // namespace qd
