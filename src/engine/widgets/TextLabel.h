#pragma once
// A text label: UTF-8 text in the object's rectangle, wrapped and aligned, optionally shrunk to
// fit between a minimum and a maximum size, with an optional four-corner gradient. An object may
// carry several: they draw in component order with its images, each in its own insets (one image
// and one label alone: the image first, whatever their order).
//
// `reveal` (0..1) shows the first part of the letters only, for the letter-by-letter reveal; with
// rich text on, the tags <b>, <i>, <color=#RRGGBB[AA]>, <size=N> and their closing forms style
// the text and never count as letters.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qd {

// One byte each: a screen of thousands of labels carries them all.
enum class HAlign : std::uint8_t { LEFT, CENTER, RIGHT };
enum class VAlign : std::uint8_t { TOP, MIDDLE, BOTTOM };

class TextLabel : public Component {
    QD_COMPONENT(Text)
public:
    // The numbers first and the one-byte fields last, with no padding between them: a screen
    // holds thousands of labels.
    std::string text;
    float fontSize = 48.0f;  ///< layout units
    float minSize = 24.0f;
    float maxSize = 64.0f;
    /// Layout units kept free inside every edge of the rectangle: wrapping, shrink-to-fit and
    /// alignment all work in the rectangle less this margin, so no letter touches the box's edge.
    float padding = 0.0f;
    Color color;
    /// More layout units kept free, edge by edge, inside the padding: the left and bottom edges
    /// (insetMin) and the right and top ones (insetMax). A label can so sit in part of an object
    /// that also draws an image over its whole rectangle, with no object of its own.
    Vec2 insetMin{0.0f, 0.0f};
    Vec2 insetMax{0.0f, 0.0f};
    Color topLeft, topRight, bottomLeft, bottomRight;  ///< the gradient's corners
    float reveal = 1.0f;                               ///< share of the letters shown
    /// A one-line plain-text label (wrap and rich text off) too wide for its box shows only the
    /// run of letters that fits and holds letter `keepInView` (UTF-8 code points, counted from 0),
    /// moving the run no further than it must as that letter moves: a text entry's caret. -1: off.
    int keepInView = -1;
    bool bold = true;  ///< DejaVu Sans Bold; false: DejaVu Sans
    HAlign hAlign = HAlign::CENTER;
    VAlign vAlign = VAlign::MIDDLE;
    bool wrap = true;
    bool shrinkToFit = false;  ///< pick the largest size in [minSize, maxSize] that fits
    bool richText = true;
    bool gradient = false;  ///< colour the text from four corner colours (times `color`)
    /// One line (wrap off) that does not fit even at its smallest size ends in "…" where it is cut
    /// (plain text only: rich text is shown as it is).
    bool ellipsis = false;

    /// The letters in `text`, tags not counted (rich text on), UTF-8 code points.
    int LetterCount() const;
    /// How many letters `reveal` shows: floor(reveal * LetterCount()), reveal taken in 0..1.
    int RevealedLetters() const;
    /// The text as shown at `reveal`: the first letters, with every tag kept so styles stay balanced.
    std::string RevealedText() const;
};

}  // namespace qd
