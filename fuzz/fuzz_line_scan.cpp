// SPDX-License-Identifier: MIT
// The log's line search and UTF-8 check, which look at a vector or a word of bytes at a time, and
// the scanner that marks many lines at once with AVX2, against the byte-by-byte oracle on
// arbitrary bytes: the same lines, cut at the same places, with the same verdict on UTF-8, from
// the text's start and from a start the input chooses. A run of one byte can lead the text, so
// that lines longer than the longest piece are common.
#include "ByteByByteLogLines.h"
#include "LogLineScanner.h"
#include "LogLines.h"
#include "Utf8Check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

void CheckLines(const std::string& text, std::size_t start, bool endsFile) {
    while (start <= text.size()) {
        const std::optional<ScannedLine> fast = ScanLogLine(text, start, endsFile);
        const std::optional<ScannedLine> oracle = byte_by_byte::ScanLogLine(text, start, endsFile);
        Check(fast.has_value() == oracle.has_value(), "a line is found where the oracle finds one");
        const std::optional<LineEnd> end = FindLineEnd(text, start, endsFile);
        Check(end.has_value() == oracle.has_value(),
              "a line end is found where the oracle finds one");
        if (!oracle) {
            return;
        }
        Check(fast->end.contentEnd == oracle->end.contentEnd && fast->end.next == oracle->end.next,
              "the line ends where the oracle ends it");
        Check(end->contentEnd == oracle->end.contentEnd && end->next == oracle->end.next,
              "the line end alone is where the oracle ends the line");
        Check(fast->utf8 == oracle->utf8, "the line is UTF-8 when the oracle says so");
        if (oracle->end.next == oracle->end.contentEnd && oracle->end.next == text.size()) {
            return;
        }
        start = oracle->end.next;
    }
}

// The scanner, with AVX2 where this processor has it and line by line, over the same lines.
void CheckScanner(const std::string& text, std::size_t start, bool endsFile, ScanWidth width) {
    LogLineScanner scanner(text, start, endsFile, width);
    ScannedLine line;
    for (;;) {
        const std::optional<ScannedLine> oracle = byte_by_byte::ScanLogLine(text, start, endsFile);
        const bool found = scanner.Next(line);
        Check(found == oracle.has_value(), "the scanner finds a line where the oracle finds one");
        if (!oracle) {
            return;
        }
        Check(line.end.contentEnd == oracle->end.contentEnd && line.end.next == oracle->end.next,
              "the scanner ends the line where the oracle ends it");
        Check(line.utf8 == oracle->utf8, "the scanner's line is UTF-8 when the oracle says so");
        if (oracle->end.next == oracle->end.contentEnd && oracle->end.next == text.size()) {
            Check(!scanner.Next(line), "the scanner stops after the file's last line");
            return;
        }
        start = oracle->end.next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool endsFile = input.ConsumeBool();
    const auto leadLength = input.ConsumeIntegralInRange<std::size_t>(0, 2 * LongestLinePiece);
    const char leadByte = input.ConsumeIntegral<char>();
    const auto otherStart = input.ConsumeIntegral<std::uint16_t>();
    const std::string text =
        std::string(leadLength, leadByte) + input.ConsumeRemainingBytesAsString();

    CheckLines(text, 0, endsFile);
    CheckLines(text, otherStart % (text.size() + 1), endsFile);
    for (const ScanWidth width : {ScanWidth::Widest, ScanWidth::LineByLine}) {
        CheckScanner(text, 0, endsFile, width);
        CheckScanner(text, otherStart % (text.size() + 1), endsFile, width);
    }
    Check(IsValidUtf8(text) == byte_by_byte::IsValidUtf8(text), "UTF-8 as the oracle tells it");
    Check(IsUtf8LogLine(text) == byte_by_byte::IsUtf8LogLine(text),
          "a log line is UTF-8 as the oracle tells it");
    return 0;
}
