// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

// The legacy Japanese encodings a TeX log may be written in: pTeX writes its log in the
// document's kanji encoding, and the names of files in it in the file system's.
enum class JapaneseEncoding { None, EucJp, ShiftJis, Iso2022Jp };

// The encoding of text that is not UTF-8 (a sample of a log's lines), chosen by ICU's converters
// and its detector: the encoding that decodes the most of it into characters a log holds, then the
// one whose text has no half-width kana (which EUC-JP bytes read as Shift-JIS become), then the
// detector's confidence. None for an empty sample.
JapaneseEncoding DetectJapaneseEncoding(std::string_view sample);

// Decodes lines in one legacy encoding with ICU's converter for it; bytes that do not decode
// become U+FFFD. Not for use by more than one thread at a time.
class JapaneseDecoder {
public:
    explicit JapaneseDecoder(JapaneseEncoding encoding);
    ~JapaneseDecoder();
    JapaneseDecoder(const JapaneseDecoder&) = delete;
    JapaneseDecoder& operator=(const JapaneseDecoder&) = delete;

    // The line's text in UTF-16; each line is decoded from the encoding's initial state.
    std::u16string Decode(std::string_view line) const;

private:
    struct Converter;
    std::unique_ptr<Converter> converter_;
};
