// SPDX-License-Identifier: MIT
#pragma once

#include "LineIndex.h"
#include "LogDialect.h"
#include "TexLog.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What indexing added since the last batch, and where it stands.
struct LogIndexBatch {
    std::vector<LineBlock> blocks; // completed blocks, all of whose lines are known
    std::uint64_t bytesIndexed = 0;
    bool finished = false; // the file's last line is in blocks
    TexCounts counts;      // over every completed block
    std::optional<std::uint64_t> firstError;
    LogDialect dialect; // known with the first block
};

// Splits a log's bytes, given in order in pieces of any size, into lines (see LogLines.h), and
// gathers per block what the viewer needs: where lines start, the errors and warnings of the tool
// that wrote it, and the lines that are not UTF-8 for guessing their encoding. Errors and
// warnings are told on whole lines, the lines TeX broke at its wrap width joined again; each
// counts in the block where its first line starts.
class LogIndexBuilder {
public:
    // The lines that are not UTF-8 are kept up to this many bytes, as a sample of their encoding.
    static constexpr std::size_t SampleLimit = std::size_t{64} * 1024;

    LogIndexBuilder() = default;
    // Not copied: it keeps a view of its own bytes.
    LogIndexBuilder(const LogIndexBuilder&) = delete;
    LogIndexBuilder& operator=(const LogIndexBuilder&) = delete;

    // The next bytes of the file; endsFile with the last of them (or none, for an empty file).
    void Feed(std::string_view bytes, bool endsFile);
    // The blocks completed since the last call, with the totals so far.
    LogIndexBatch TakeBatch();

    // Lines that are not UTF-8, each followed by "\n".
    const std::string& NonUtf8Sample() const { return sample_; }

private:
    // A block whose lines are being added or whose last line's kind is not yet told.
    struct OpenBlock {
        LineBlock block;
        TexCounts counts;
        std::optional<std::uint64_t> firstError;
    };
    // The whole line that the last line added belongs to.
    struct WholeLine {
        std::uint64_t firstLine = 0;
        std::uint64_t block = 0;
        std::string joined; // up to LongestJoinedLine bytes, once a line continues the first
        bool told = false;
        bool continued = false;
        TexLineKind firstKind = TexLineKind::Plain; // what the first line says alone
    };

    void GuessDialect(bool endsFile);
    // Adds the lines of text (whose first byte is the file's byte textOffset) from start on
    // that start before startsBefore; returns where the first line not added starts.
    std::size_t AddLines(std::string_view text, std::uint64_t textOffset, std::size_t startsBefore,
                         bool endsFile, std::size_t start = 0);
    void KeepPrevious();
    void Finish(bool endsFile);
    // utf8: the line is shown as UTF-8.
    void AddLine(std::uint64_t start, std::string_view text, bool utf8);
    void Tell(WholeLine& line);
    void OpenBlocksUntil(std::uint64_t block);
    // Hands over the blocks no line still to be told starts in; all of them at the file's end.
    void CloseBlocks(bool all);

    std::string pending_; // the file's bytes from pendingStart_ on, not yet split
    std::uint64_t pendingStart_ = 0;
    bool dialectKnown_ = false;
    std::uint64_t lines_ = 0;    // lines added so far
    std::deque<OpenBlock> open_; // the blocks from firstOpen_ on, the last one being filled
    std::uint64_t firstOpen_ = 0;
    // The last of open_, which the next line goes to unless it starts in a later block; kept
    // apart as the deque's own way to it costs on every line.
    OpenBlock* filling_ = nullptr;
    std::uint64_t fillingBlock_ = 0;
    std::string_view previous_; // the last line added, in pending_ or previousKept_
    std::string previousKept_;
    WholeLine whole_;
    LogIndexBatch batch_;
    std::string sample_;
};
