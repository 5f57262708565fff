// SPDX-License-Identifier: MIT
#include "LineMarks.h"

#if defined(__x86_64__)

#include <cstring>
#include <immintrin.h>

namespace line_marks {

namespace {

// The UTF-8 check by lookup tables (Keiser and Lemire, "Validating UTF-8 in less than one
// instruction per byte"): each byte with the one before it tells, through three tables of 16,
// which faults the pair may show; a fault remains where all three agree. What a pair cannot tell
// (the third and fourth bytes of a character) the bytes two and three back add.
constexpr char TooShort = 1 << 0;  // a lead byte not followed by a continuation
constexpr char TooLong = 1 << 1;   // a continuation after ASCII
constexpr char Overlong3 = 1 << 2; // E0 80..9F
constexpr char TooLarge = 1 << 3;  // F4 90..BF, F5..FF
constexpr char Surrogate = 1 << 4; // ED A0..BF
constexpr char Overlong2 = 1 << 5; // C0, C1
constexpr char Large1000 = 1 << 6; // F5..FF 80..8F; the same bit is F0 80..8F, overlong
constexpr char TwoConts = static_cast<char>(1 << 7);  // a continuation after a continuation
constexpr char Carry = TooShort | TooLong | TwoConts; // the faults the lead's low half leaves open

// The byte before's high half.
__attribute__((target("avx2"), always_inline)) inline __m256i FirstHigh() {
    const auto table =
        _mm_setr_epi8(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
                      TwoConts, TwoConts, TwoConts, TwoConts, TooShort | Overlong2, TooShort,
                      TooShort | Overlong3 | Surrogate, TooShort | TooLarge | Large1000);
    return _mm256_broadcastsi128_si256(table);
}

// The byte before's low half.
__attribute__((target("avx2"), always_inline)) inline __m256i FirstLow() {
    constexpr char large = Carry | TooLarge | Large1000;
    const auto table = _mm_setr_epi8(Carry | Overlong3 | Overlong2 | Large1000, Carry | Overlong2,
                                     Carry, Carry, Carry | TooLarge, large, large, large, large,
                                     large, large, large, large, large | Surrogate, large, large);
    return _mm256_broadcastsi128_si256(table);
}

// This byte's high half.
__attribute__((target("avx2"), always_inline)) inline __m256i SecondHigh() {
    constexpr char continuation = TooLong | Overlong2 | TwoConts;
    const auto table =
        _mm_setr_epi8(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                      TooShort, continuation | Overlong3 | Large1000,
                      continuation | Overlong3 | TooLarge, continuation | Surrogate | TooLarge,
                      continuation | Surrogate | TooLarge, TooShort, TooShort, TooShort, TooShort);
    return _mm256_broadcastsi128_si256(table);
}

// The bits of the 32 bytes that are not zero.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t NonZero(__m256i v) {
    return ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// The faults of the 32 bytes of input, whose 32 bytes before are before.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t Utf8Faults(__m256i input,
                                                                               __m256i before) {
    const __m256i joined = _mm256_permute2x128_si256(before, input, 0x21);
    const __m256i back1 = _mm256_alignr_epi8(input, joined, 15);
    const __m256i back2 = _mm256_alignr_epi8(input, joined, 14);
    const __m256i back3 = _mm256_alignr_epi8(input, joined, 13);
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i firstHigh =
        _mm256_shuffle_epi8(FirstHigh(), _mm256_and_si256(_mm256_srli_epi16(back1, 4), low));
    const __m256i firstLow = _mm256_shuffle_epi8(FirstLow(), _mm256_and_si256(back1, low));
    const __m256i secondHigh =
        _mm256_shuffle_epi8(SecondHigh(), _mm256_and_si256(_mm256_srli_epi16(input, 4), low));
    const __m256i pair = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    // A continuation is due after a three-byte lead two back or a four-byte lead three back: the
    // top bit then, which cancels TwoConts where one is there and marks its lack where not.
    const __m256i third = _mm256_subs_epu8(back2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth =
        _mm256_subs_epu8(back3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i due =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return NonZero(_mm256_xor_si256(pair, due));
}

__attribute__((target("avx2"), always_inline)) inline std::uint32_t Equal(__m256i v, char byte) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte))));
}

// The top bits of the 32 bytes: the bytes that are not ASCII.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t Tops(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

__attribute__((target("avx2"), always_inline)) inline __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"), always_inline)) inline Block MarkBlock(const char* p,
                                                                      __m256i before) {
    const __m256i first = Load(p);
    const __m256i second = Load(p + 32);
    const auto wide = [](std::uint32_t low, std::uint32_t high) {
        return std::uint64_t{low} | std::uint64_t{high} << 32;
    };
    Block block;
    block.ends =
        wide(Equal(first, '\n') | Equal(first, '\r'), Equal(second, '\n') | Equal(second, '\r'));
    block.suspects = wide(Equal(first, 0x1B), Equal(second, 0x1B));
    // ASCII in 32 bytes and the three before them has no fault to find: most text in a log.
    const std::uint32_t firstTops = Tops(first);
    if ((firstTops | Tops(before) >> 29) != 0) {
        block.suspects |= Utf8Faults(first, before);
    }
    if ((Tops(second) | firstTops >> 29) != 0) {
        block.suspects |= std::uint64_t{Utf8Faults(second, first)} << 32;
    }
    return block;
}

} // namespace

bool Available() {
    return __builtin_cpu_supports("avx2") != 0;
}

__attribute__((target("avx2"))) void Mark(std::string_view text, std::size_t origin,
                                          std::size_t from, Block* blocks, std::size_t count) {
    for (std::size_t i = 0; i < count && from < text.size(); ++i, from += BlockSize) {
        const __m256i before =
            from == origin ? _mm256_setzero_si256() : Load(text.data() + from - 32);
        if (text.size() - from >= BlockSize) {
            blocks[i] = MarkBlock(text.data() + from, before);
        } else {
            // The text's last bytes, with bytes that end no line and are ASCII after them.
            char last[BlockSize] = {};
            std::memcpy(last, text.data() + from, text.size() - from);
            blocks[i] = MarkBlock(last, before);
        }
    }
}

} // namespace line_marks

#else

namespace line_marks {

bool Available() {
    return false;
}

void Mark(std::string_view, std::size_t, std::size_t, Block*, std::size_t) {}

} // namespace line_marks

#endif
