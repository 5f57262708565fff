// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 character that starts at p (no overlong form, surrogate or
// value above U+10FFFF), looking no further than end (p < end); 0 when none starts there.
// Inline: the log's line search calls it for every character that is not ASCII.
inline std::size_t Utf8CharacterLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Whether bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Whether a log line is shown as UTF-8: valid UTF-8 that holds no ISO-2022-JP shift into a
// double-byte set. Such a line is plain 7-bit text to a UTF-8 reader, but its kanji would show as
// pairs of ASCII letters.
bool IsUtf8LogLine(std::string_view line);
