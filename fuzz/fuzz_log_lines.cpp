// SPDX-License-Identifier: MIT
// A log's lines on arbitrary bytes read in arbitrary pieces. Besides surviving any input, it
// checks what the viewer relies on: the lines are the same whatever pieces the file is read in,
// none is longer than the longest piece or holds a line end, every byte is in a line or is a
// line end, the next and previous error or warning are the nearest ones, and the counts are those
// of the whole lines that the lines TeX broke at its wrap width make when joined again.
#include "LogDialect.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"
#include "LogLines.h"
#include "TexLog.h"
#include "Utf8Check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

struct Lines {
    std::vector<std::string> text;
    std::vector<std::uint64_t> stops;
    std::uint64_t viaNext = 0;
    TexCounts counts;
};

// The whole lines' kinds, told again from the lines alone: the stops, and the counts.
void TellWholeLines(Lines& lines, const LogDialect& dialect) {
    for (std::size_t first = 0; first < lines.text.size();) {
        std::string joined = lines.text[first].substr(0, LongestJoinedLine);
        std::size_t next = first + 1;
        for (; next < lines.text.size() &&
               ContinuesOnNext(lines.text[next - 1], lines.text[next], dialect);
             ++next) {
            joined += lines.text[next].substr(0, LongestJoinedLine - joined.size());
        }
        const TexLineKind kind = ClassifyLogLine(dialect.tool, joined);
        lines.counts.Count(kind);
        if (IsTexStop(kind)) {
            lines.stops.push_back(first);
        }
        first = next;
    }
}

Lines Split(const std::string& bytes, std::size_t chunk) {
    LogIndexBuilder builder;
    LineIndex index;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        builder.Feed(std::string_view(bytes).substr(at, chunk), false);
        index.Append(builder.TakeBatch().blocks);
    }
    builder.Feed({}, true);
    const LogIndexBatch last = builder.TakeBatch();
    index.Append(last.blocks);
    Check(last.finished && last.bytesIndexed == bytes.size(), "the whole file is indexed");
    LogLineFinder finder(index, [&bytes](std::uint64_t offset, std::size_t length) {
        return offset < bytes.size() ? bytes.substr(offset, length) : std::string();
    });
    finder.SetDialect(last.dialect);
    Lines lines;
    for (std::uint64_t line = 0; line < index.LineCount(); ++line) {
        lines.text.emplace_back(finder.LineBytes(line));
        IsUtf8LogLine(lines.text.back());
    }
    TellWholeLines(lines, last.dialect);
    Check(last.counts == lines.counts, "the counts are those of the whole lines");
    Check(last.firstError.has_value() == (lines.counts.errors > 0),
          "a first error exactly when there are errors");
    // The walk starts on the first line, so a stop there is not reached.
    std::size_t expected = !lines.stops.empty() && lines.stops[0] == 0 ? 1 : 0;
    for (auto stop = finder.NextStop(0); stop; stop = finder.NextStop(*stop)) {
        Check(expected < lines.stops.size() && lines.stops[expected] == *stop,
              "next stops are the stops in order");
        ++expected;
        ++lines.viaNext;
    }
    const std::uint64_t end = index.LineCount() - 1;
    const auto before = std::lower_bound(lines.stops.begin(), lines.stops.end(), end);
    const auto previous = finder.PreviousStop(end);
    Check(previous.has_value() == (before != lines.stops.begin()) &&
              (!previous || *previous == *(before - 1)),
          "the previous stop from the last line is the last stop before it");
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::size_t chunk = provider.ConsumeIntegralInRange<std::size_t>(1, 5000);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    const Lines whole = Split(bytes, bytes.size() + 1);
    const Lines pieces = Split(bytes, chunk);
    Check(whole.text == pieces.text, "the same lines whatever the pieces");
    std::size_t total = 0;
    for (const std::string& line : whole.text) {
        Check(line.size() <= LongestLinePiece, "no line is longer than the longest piece");
        Check(line.find_first_of("\r\n") == std::string::npos, "no line holds a line end");
        total += line.size();
    }
    const auto ends = static_cast<std::size_t>(
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }));
    Check(total + ends == bytes.size(), "every byte is in a line or a line end");
    Check(whole.viaNext == whole.stops.size() - (!whole.stops.empty() && whole.stops[0] == 0),
          "every stop after the first line is reached");
    return 0;
}
