// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

// A colour as stored by the original palette-relative form 0x02BBGGRR.
struct SchemeColor {
    uint32_t value;
    constexpr int Red() const { return static_cast<int>(value & 0xFF); }
    constexpr int Green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int Blue() const { return static_cast<int>((value >> 16) & 0xFF); }
};

struct ColorScheme {
    SchemeColor mainBackground;
    SchemeColor secondaryBackground;
    SchemeColor titleWithoutFile;
    SchemeColor titleWithFile;
};

inline constexpr std::array<ColorScheme, 5> ColorSchemes{{
    {{0x02646F71}, {0x0299A8AC}, {0x02505050}, {0x02303030}},
    {{0x02DEDBC3}, {0x02CECFC9}, {0x02707070}, {0x02404040}},
    {{0x02D4E0F6}, {0x02D5D8DE}, {0x02909090}, {0x02505060}},
    {{0x02493B17}, {0x024C473E}, {0x02BFBFA0}, {0x02FFFFC0}},
    {{0x02524EAC}, {0x027F7F99}, {0x02C0C0C0}, {0x02C0E0F0}},
}};

// A stored scheme number with no entry in the table is taken as scheme 0.
constexpr int NormalizeColorCode(int code) {
    return code >= 0 && code < static_cast<int>(ColorSchemes.size()) ? code : 0;
}
