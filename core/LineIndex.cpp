// SPDX-License-Identifier: MIT
#include "LineIndex.h"

#include <algorithm>

// Counts are stored as given, not renumbered: linesBefore must carry on from the blocks already
// held, as LineCount and BlockOfLine rely on it.
void LineIndex::Append(const std::vector<LineBlock>& blocks) {
    blocks_.insert(blocks_.end(), blocks.begin(), blocks.end());
}

std::uint64_t LineIndex::LineCount() const {
    return blocks_.empty() ? 0 : blocks_.back().linesBefore + blocks_.back().lineCount;
}

std::size_t LineIndex::BlockOfLine(std::uint64_t line) const {
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), line,
        [](std::uint64_t l, const LineBlock& block) { return l < block.linesBefore; });
    auto block = static_cast<std::size_t>(after - blocks_.begin()) - 1;
    while (blocks_[block].lineCount == 0) {
        --block;
    }
    return block;
}

namespace {

bool Holds(const LineBlock& block, StopSet set) {
    return set == StopSet::Boxes ? block.hasBox : block.hasStop;
}

} // namespace

std::optional<std::size_t> LineIndex::NextStopBlock(std::size_t after, StopSet set) const {
    for (std::size_t block = after + 1; block < blocks_.size(); ++block) {
        if (Holds(blocks_[block], set)) {
            return block;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LineIndex::PreviousStopBlock(std::size_t before, StopSet set) const {
    // Tested before the decrement, so before == 0 finds nothing and the unsigned index never wraps
    // inside the loop.
    for (std::size_t block = before; block-- > 0;) {
        if (Holds(blocks_[block], set)) {
            return block;
        }
    }
    return std::nullopt;
}
