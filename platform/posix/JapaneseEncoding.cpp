// SPDX-License-Identifier: MIT
#include "JapaneseEncoding.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

namespace {

// ICU's converter names. Shift-JIS is read as Windows' code page 932, its superset, which is
// what Japanese Windows and most Shift-JIS TeX installations write.
const char* ConverterName(JapaneseEncoding encoding) {
    switch (encoding) {
    case JapaneseEncoding::EucJp:
        return "EUC-JP";
    case JapaneseEncoding::ShiftJis:
        return "windows-31j";
    case JapaneseEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    case JapaneseEncoding::None:
        break;
    }
    // ICU's ucnv_open takes a null name as a request for the platform's default converter, so None
    // has to be ruled out before OpenConverter is called, as the JapaneseDecoder constructor does.
    return nullptr;
}

// The name ICU's detector gives the encoding.
const char* DetectorName(JapaneseEncoding encoding) {
    switch (encoding) {
    case JapaneseEncoding::EucJp:
        return "EUC-JP";
    case JapaneseEncoding::ShiftJis:
        // Differs from the converter's name for the same encoding, so matches from the detector
        // have to be compared with this table and not with ConverterName.
        return "Shift_JIS";
    case JapaneseEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    case JapaneseEncoding::None:
        break;
    }
    return "";
}

// Decodes in one call when the text fits, and in a second with the exact size when it does not.
// ucnv_toUChars resets the converter first, so no shift state carries over from an earlier call.
// The first buffer has one unit per byte and one for the terminator: "A" and a two-byte kanji are
// 3 bytes, get 4 units and shrink to 2.
std::u16string Convert(UConverter* converter, std::string_view bytes) {
    std::u16string text(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // On overflow ICU still returns the full length needed, so the buffer can grow to it; after
    // any other error the length means nothing.
    text.resize(U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR ? length : 0);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    }
    // A second call that fills the buffer exactly leaves no room for a terminator; ICU reports
    // that as a warning, which U_SUCCESS accepts.
    return U_SUCCESS(status) ? text : std::u16string();
}

// Bytes that do not decode become U+FFFD, whatever the converter's own substitute would be.
void WriteReplacementCharacter(const void*, UConverterToUnicodeArgs* arguments, const char*,
                               int32_t, UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls this for reset, close and clone, when there are no bytes to replace.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        // The status arrives holding the conversion error. It must be cleared before the write,
        // which does nothing while an error is set, and an error left in place would end the
        // conversion at this character.
        const UChar replacement = 0xFFFD;
        *status = U_ZERO_ERROR;
        ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
    }
}

// The caller owns the result and closes it with ucnv_close. Null when ICU cannot open the
// converter; Decode then gives empty text, which DetectJapaneseEncoding ranks behind any decoded
// text.
UConverter* OpenConverter(JapaneseEncoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(ConverterName(encoding), &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucnv_setToUCallBack(converter, WriteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    return converter;
}

// ICU's detector's confidence (0 to 100) that the sample is in each encoding.
std::array<int, 4> DetectorConfidence(std::string_view sample) {
    // Indexed by the enumerator's value, so it needs a slot for each enumerator; the one for None
    // stays 0.
    std::array<int, 4> confidence{};
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    // The detector keeps a pointer to the sample and does not copy it, so the sample must outlive
    // the detector.
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    // ICU calls return at once when status already holds an error, so a failure in any step above
    // is caught here and leaves all confidences 0.
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const std::string_view name = ucsdet_getName(matches[i], &status);
        for (const JapaneseEncoding encoding :
             {JapaneseEncoding::EucJp, JapaneseEncoding::ShiftJis, JapaneseEncoding::Iso2022Jp}) {
            if (name == DetectorName(encoding)) {
                auto& slot = confidence[static_cast<std::size_t>(encoding)];
                slot = std::max(slot, static_cast<int>(ucsdet_getConfidence(matches[i], &status)));
            }
        }
    }
    // The matches belong to the detector and end with it; only plain numbers are kept from them.
    ucsdet_close(detector);
    return confidence;
}

} // namespace

struct JapaneseDecoder::Converter {
    UConverter* converter = nullptr;
};

JapaneseDecoder::JapaneseDecoder(JapaneseEncoding encoding)
    : converter_(std::make_unique<Converter>()) {
    if (encoding != JapaneseEncoding::None) {
        converter_->converter = OpenConverter(encoding);
    }
}

// Defined here, where Converter is complete, because the unique_ptr in the header cannot delete an
// incomplete type.
JapaneseDecoder::~JapaneseDecoder() {
    if (converter_->converter != nullptr) {
        ucnv_close(converter_->converter);
    }
}

// Const only on the surface: converting changes the state of the ICU converter behind the pointer,
// which is why threads must not share a decoder.
std::u16string JapaneseDecoder::Decode(std::string_view line) const {
    if (converter_->converter == nullptr) {
        return {};
    }
    return Convert(converter_->converter, line);
}

JapaneseEncoding DetectJapaneseEncoding(std::string_view sample) {
    if (sample.empty()) {
        return JapaneseEncoding::None;
    }
    const std::array<int, 4> confidence = DetectorConfidence(sample);
    // Smaller is better: characters that did not decode, half-width kana, then less confidence.
    std::tuple<std::size_t, std::size_t, int> best{SIZE_MAX, SIZE_MAX, 0};
    JapaneseEncoding chosen = JapaneseEncoding::None;
    for (const JapaneseEncoding encoding :
         {JapaneseEncoding::EucJp, JapaneseEncoding::ShiftJis, JapaneseEncoding::Iso2022Jp}) {
        const JapaneseDecoder decoder(encoding);
        const std::u16string text = decoder.Decode(sample);
        const auto count = [&text](char16_t low, char16_t high) {
            return static_cast<std::size_t>(std::count_if(
                text.begin(), text.end(), [=](char16_t c) { return c >= low && c <= high; }));
        };
        // Tuples compare from the left, so a later element matters only when the earlier ones tie.
        // The EUC-JP bytes A4 A2 decode to one hiragana as EUC-JP, scoring (0, 0), but to two
        // half-width kana as Shift-JIS, scoring (0, 2), so EUC-JP wins whatever the confidence.
        // Empty text gets a huge first element that is still below the starting best, so some
        // encoding is chosen even when none decodes. Confidence is negated to make more of it
        // smaller.
        const std::tuple<std::size_t, std::size_t, int> score{
            // A log holds no C1 control characters, which EUC-JP gives for Shift-JIS lead bytes,
            // and no escape character, which is an ISO-2022-JP shift read as another encoding.
            count(0xFFFD, 0xFFFD) + count(0x80, 0x9F) + count(0x1B, 0x1B) +
                (text.empty() ? SIZE_MAX / 2 : 0),
            count(0xFF61, 0xFF9F), -confidence[static_cast<std::size_t>(encoding)]};
        // Strictly less, so a full tie keeps the encoding tried first.
        if (score < best) {
            best = score;
            chosen = encoding;
        }
    }
    return chosen;
}
