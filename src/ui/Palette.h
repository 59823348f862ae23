#pragma once
// The game's colours, named once; screens and widgets take them from here (docs/art-direction.md).

#include "engine/core/Math.h"

namespace qd::Palette {

inline constexpr Color PINK = Color::FromRGBA8(242, 68, 149, 255);        ///< the stage panel at rest, pressed buttons
inline constexpr Color DARK_BLUE = Color::FromRGBA8(44, 55, 89, 255);     ///< a wrong answer, marks and text
inline constexpr Color LIGHT_BLUE = Color::FromRGBA8(41, 171, 226, 255);  ///< a right answer
inline constexpr Color WHITE_GRAY = Color::FromRGBA8(242, 242, 242, 255);  ///< answer buttons at rest
inline constexpr Color WHITE = Color::FromRGBA8(255, 255, 255, 255);

}  // namespace qd::Palette
