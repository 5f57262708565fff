// SPDX-License-Identifier: MIT
#include "Utf8Check.h"

#include "ByteChunks.h"

namespace {

// Both checks let SkipPlain pass over bytes that need no test, then measure the character at the
// stop with Utf8CharacterLength. A length of 0 ends the check as a failure; any other length moves
// the index past the whole character.
const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    const unsigned char* bytes = Bytes(text);
    for (std::size_t i = 0; (i = byte_chunks::SkipPlain<byte_chunks::NonAscii>(
                                 bytes, i, text.size())) < text.size();) {
        const std::size_t length = Utf8CharacterLength(bytes + i, bytes + text.size());
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsUtf8LogLine(std::string_view line) {
    // ESC $ @, ESC $ B and ESC $ ( D switch ISO-2022-JP to its double-byte sets.
    constexpr unsigned kinds = byte_chunks::NonAscii | byte_chunks::Escape;
    const unsigned char* bytes = Bytes(line);
    for (std::size_t i = 0;
         (i = byte_chunks::SkipPlain<kinds>(bytes, i, line.size())) < line.size();) {
        if (bytes[i] == 0x1B) {
            // The bound is tested first so that an ESC ending the line reads nothing beyond it.
            // Other escapes pass: only the ESC is stepped over, without which the search would
            // stop at it again, and the bytes after it are checked like the rest.
            if (i + 1 < line.size() && bytes[i + 1] == '$') {
                return false;
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharacterLength(bytes + i, bytes + line.size());
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}
