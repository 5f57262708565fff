// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The log's line search with AVX2, where the processor has it: 64 bytes at a time, the bytes that
// end lines are marked, and the bytes where a line may stop being UTF-8, so that the lines
// between the marks need no look at their bytes of their own.
namespace line_marks {

inline constexpr std::size_t BlockSize = 64;

// Bit i stands for the block's byte i.
struct Block {
    std::uint64_t ends = 0;     // LF or CR
    std::uint64_t suspects = 0; // an ESC, or a byte where UTF-8 read from the origin on fails
};

// Whether this processor runs Mark.
bool Available();

// Marks count blocks of text from the one that starts at from, fewer at the text's end (whose
// bytes past the end are marked as none). The UTF-8 check starts at origin with nothing before
// it; (from - origin) is a multiple of BlockSize. A UTF-8 failure is marked at the byte after a
// character's lead byte at the earliest, at the line end after a character cut short at the
// latest; one that comes from the last bytes of a line that is not UTF-8 may be marked on the
// first two bytes of the next line too.
void Mark(std::string_view text, std::size_t origin, std::size_t from, Block* blocks,
          std::size_t count);

} // namespace line_marks
