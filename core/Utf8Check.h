#pragma once

#include <string_view>

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Whether a log line is shown as UTF-8: valid UTF-8 that holds no ISO-2022-JP shift into a
// double-byte set. Such a line is plain 7-bit text to a UTF-8 reader, but its kanji would show as
// pairs of ASCII letters.
bool IsUtf8LogLine(std::string_view line);
