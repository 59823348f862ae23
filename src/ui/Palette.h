#pragma once
// The game's colours, named once; screens and widgets take them from here (docs/art-direction.md).

#include "engine/core/Math.h"

namespace qd::Palette {

inline constexpr Color PINK = Color::FromRGBA8(242, 68, 149, 255);         ///< the stage panel at rest, pressed buttons
inline constexpr Color DARK_BLUE = Color::FromRGBA8(44, 55, 89, 255);      ///< a wrong answer, marks and text
inline constexpr Color LIGHT_BLUE = Color::FromRGBA8(41, 171, 226, 255);   ///< a right answer
inline constexpr Color WHITE_GRAY = Color::FromRGBA8(242, 242, 242, 255);  ///< answer buttons at rest
inline constexpr Color WHITE = Color::FromRGBA8(255, 255, 255, 255);

// Deeper and paler shades for text and the buttons that carry it: each reaches 4.5:1 against the
// surface it sits on, where pink and light blue with white labels do not (docs/art-direction.md).
inline constexpr Color DEEP_PINK =
    Color::FromRGBA8(204, 22, 108, 255);  ///< pink buttons, pink text on light surfaces, the countdown's warning
inline constexpr Color DEEP_BLUE =
    Color::FromRGBA8(18, 110, 170, 255);  ///< blue buttons, blue text on light surfaces, the countdown
inline constexpr Color SKY = Color::FromRGBA8(120, 200, 240, 255);        ///< blue text on dark blue
inline constexpr Color PALE_PINK = Color::FromRGBA8(248, 140, 190, 255);  ///< pink text on dark blue
inline constexpr Color EDGE = Color::FromRGBA8(44, 55, 89, 153);  ///< dark blue at 60 %: the edge of answer buttons

}  // namespace qd::Palette
