#pragma once
// Small value types shared by layout, widgets and tweens.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qd {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

/// A colour with channels from 0 to 1; scenes and the palette give 8-bit RGBA.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color FromRGBA8(int r8, int g8, int b8, int a8 = 255) {
        return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f, static_cast<float>(b8) / 255.0f,
                static_cast<float>(a8) / 255.0f};
    }
    /// "#RRGGBB" or "#RRGGBBAA", as scene files and rich-text tags write colours; nothing otherwise.
    static std::optional<Color> FromHex(std::string_view text);
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
};

/// The part of a rectangle of `size` (local units running right and up from its lower-left corner)
/// left free of insets, edge by edge: the left and bottom ones in `low`, the right and top ones in
/// `high`. A negative or non-finite inset counts as none, and insets that meet or cross leave no
/// room rather than a rectangle turned inside out.
struct InsetArea {
    Vec2 origin;  ///< its lower-left corner
    Vec2 size;
};
InsetArea InsetWithin(Vec2 size, Vec2 low, Vec2 high);

}  // namespace qd
