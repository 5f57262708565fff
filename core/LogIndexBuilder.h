#pragma once

#include "LineIndex.h"
#include "TexLog.h"

#include <cstdint>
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
    bool texBanner = false; // the file starts as TeX's logs do
};

// Splits a log's bytes, given in order in pieces of any size, into lines (see LogLines.h), and
// gathers per block what the viewer needs: where lines start, TeX's errors and warnings, and the
// lines that are not UTF-8 for guessing their encoding.
class LogIndexBuilder {
public:
    // The lines that are not UTF-8 are kept up to this many bytes, as a sample of their encoding.
    static constexpr std::size_t SampleLimit = std::size_t{64} * 1024;

    // The next bytes of the file; endsFile with the last of them (or none, for an empty file).
    void Feed(std::string_view bytes, bool endsFile);
    // The blocks completed since the last call, with the totals so far.
    LogIndexBatch TakeBatch();

    // Lines that are not UTF-8, each followed by "\n".
    const std::string& NonUtf8Sample() const { return sample_; }

private:
    void AddLine(std::uint64_t start, std::string_view text);
    void CompleteBlocksBefore(std::uint64_t block);

    std::string pending_; // the file's bytes from pendingStart_ on, not yet split
    std::uint64_t pendingStart_ = 0;
    std::uint64_t lines_ = 0; // lines added so far
    std::uint64_t block_ = 0; // the block the last line added starts in
    LineBlock current_;       // that block, still open
    TexCounts currentCounts_;
    std::optional<std::uint64_t> currentFirstError_;
    LogIndexBatch batch_;
    std::string sample_;
};
