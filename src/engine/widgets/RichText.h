#pragma once
// The few rich-text tags a text label understands: <b>, <i>, <color=#RRGGBB> or <color=#RRGGBBAA>,
// <size=N> (layout units) and their closing forms </b>, </i>, </color>, </size>. Tag names are
// case-insensitive. Anything else that starts with '<' (an unknown tag, a bad colour, a size that
// is no positive number) stays in the text as it is written.
//
// Letters are UTF-8 code points, counted by their lead bytes, so broken UTF-8 never throws the
// count off (a stray continuation byte goes with the letter before it); tags are never letters.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qd {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  ///< false: the label's own colour
    Color color;
    float size = 0.0f;  ///< layout units; 0: the label's own size
    bool operator==(const TextStyle&) const = default;
};

/// A stretch of text in one style.
struct TextRun {
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    /// The largest size a <size=N> tag may ask for; a larger one is not a tag.
    static constexpr float kMaxTagSize = 1000.0f;

    /// Splits `text` into runs of one style each, tags taken out (with `rich` false: one run of
    /// the whole text). Empty runs are left out.
    static std::vector<TextRun> Parse(std::string_view text, bool rich = true);
    /// The letters of `text`, tags not counted when `rich`.
    static int LetterCount(std::string_view text, bool rich = true);
    /// `text` with its first `letters` letters and every tag (also those after the cut), so the
    /// shown part keeps its styles and opened tags stay closed.
    static std::string Reveal(std::string_view text, int letters, bool rich = true);
};

}  // namespace qd
