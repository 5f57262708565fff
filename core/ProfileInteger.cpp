// SPDX-License-Identifier: MIT
#include "ProfileInteger.h"

namespace {

// Turns a settings text into a 32-bit number. ParseProfileInteger skips leading blanks, picks the
// notation by prefix and hands the remaining characters to ParseHex or ParseDecimal, which accept
// digits to the very end or give nothing.
constexpr int64_t MaxInt32 = 2147483647;
constexpr uint64_t MaxUint32 = 0xFFFFFFFF;

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool StartsWithHexPrefix(std::string_view s) {
    return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

std::optional<int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
        // Checked after each digit, so value is at most FFFFFFFF before the next multiplication
        // and cannot overflow 64 bits, however long the text. Leading zeros do no harm, as the
        // value is limited and not the length.
        if (value > MaxUint32) {
            return std::nullopt;
        }
    }
    // FFFFFFFF becomes -1 and 80000000 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(std::string_view s) {
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. The
    // magnitude stays in 64 bits until the sign is applied, because 2147483648 does not fit
    // int32_t.
    const int64_t limit = negative ? MaxInt32 + 1 : MaxInt32;
    int64_t magnitude = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<int32_t> ParseProfileInteger(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view s = text.substr(first);
    if (s.front() == '$' || s.front() == 'x' || s.front() == 'X') {
        return ParseHex(s.substr(1));
    }
    // Reading a leading "0x" as "$" comes to the same as taking "0x" as one more hex prefix.
    if (StartsWithHexPrefix(s)) {
        return ParseHex(s.substr(2));
    }
    // A sign before a hex prefix ends up here and fails at the prefix character, as in "-0x10" or
    // "-$5".
    return ParseDecimal(s);
}
