// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number a settings value holds: leading blanks skipped, then a decimal number with at most
// one sign within the 32-bit range, or a hexadecimal one after "$", "x", "X", "0x" or "0X" (no
// sign, at most FFFFFFFF, taken as 32-bit two's complement). Nothing for any other text,
// including trailing characters.
std::optional<int32_t> ParseProfileInteger(std::string_view text);
