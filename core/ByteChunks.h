// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Looking at bytes a vector (SSE2, which every x86-64 processor has) or a machine word at a time,
// for the byte kinds the log's line search and UTF-8 check stop at. TESSARO_WORD_AT_A_TIME
// chooses the word on x86-64 too, so that its tests run there.
#if defined(__SSE2__) && !defined(TESSARO_WORD_AT_A_TIME)
#define TESSARO_VECTOR_AT_A_TIME 1
#include <emmintrin.h>
#endif

namespace byte_chunks {

enum Kind : unsigned {
    LineEnd = 1,  // LF or CR
    NonAscii = 2, // 0x80 and above
    Escape = 4,   // ESC, which starts an ISO-2022-JP shift
};

#if defined(TESSARO_VECTOR_AT_A_TIME)
inline constexpr std::size_t Size = 16;
#else
inline constexpr std::size_t Size = 8;
#endif

inline bool IsKind(unsigned char byte, unsigned kinds) {
    return ((kinds & LineEnd) != 0 && (byte == '\n' || byte == '\r')) ||
           ((kinds & NonAscii) != 0 && byte >= 0x80) || ((kinds & Escape) != 0 && byte == 0x1B);
}

// How many of the Size bytes from p come before the first byte of one of the kinds: Size when
// none of them is. Where the kinds hold bytes that are not ASCII and a control byte, it may stop
// earlier, at another control byte (below 0x20).
template <unsigned Kinds> std::size_t PlainRun(const unsigned char* p) {
#if defined(TESSARO_VECTOR_AT_A_TIME)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr ((Kinds & (LineEnd | Escape)) != 0 && (Kinds & NonAscii) != 0) {
        // One signed comparison finds the bytes not ASCII (negative) and every control byte,
        // which holds LF, CR and ESC: the caller steps over the other control bytes.
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
        return mask == 0 ? Size : static_cast<std::size_t>(std::countr_zero(mask));
    }
    __m128i hits = _mm_setzero_si128();
    if constexpr ((Kinds & LineEnd) != 0) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    }
    if constexpr ((Kinds & Escape) != 0) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1B)));
    }
    if constexpr ((Kinds & NonAscii) != 0) {
        hits = _mm_or_si128(hits, v); // the top bit is what the mask takes
    }
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    return mask == 0 ? Size : static_cast<std::size_t>(std::countr_zero(mask));
#else
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    // The top bit of a byte set where that byte of x is zero (exact for the lowest such byte;
    // only tells whether there is one here, the position is found below for any byte order).
    const auto zeroBytes = [](std::uint64_t x) {
        return (x - ones) & ~x & highs;
    };
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    std::uint64_t hits = 0;
    if constexpr ((Kinds & LineEnd) != 0) {
        hits |= zeroBytes(word ^ (ones * '\n')) | zeroBytes(word ^ (ones * '\r'));
    }
    if constexpr ((Kinds & Escape) != 0) {
        hits |= zeroBytes(word ^ (ones * 0x1B));
    }
    if constexpr ((Kinds & NonAscii) != 0) {
        hits |= word & highs;
    }
    if (hits == 0) {
        return Size;
    }
    std::size_t i = 0;
    while (i < Size && !IsKind(p[i], Kinds)) {
        ++i;
    }
    return i;
#endif
}

// The first position from i before end that holds a byte of the kinds (or an earlier control
// byte, see PlainRun); end when there is none.
template <unsigned Kinds>
std::size_t SkipPlain(const unsigned char* bytes, std::size_t i, std::size_t end) {
    while (i + Size <= end) {
        const std::size_t run = PlainRun<Kinds>(bytes + i);
        i += run;
        if (run < Size) {
            return i;
        }
    }
    while (i < end && !IsKind(bytes[i], Kinds)) {
        ++i;
    }
    return i;
}

} // namespace byte_chunks
