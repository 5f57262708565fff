#include "LogIndexBuilder.h"

#include "LogLines.h"
#include "Utf8Check.h"

#include <algorithm>

void LogIndexBuilder::Feed(std::string_view bytes, bool endsFile) {
    pending_.append(bytes);
    std::size_t start = 0;
    while (const std::optional<LineEnd> end = FindLineEnd(pending_, start, endsFile)) {
        AddLine(pendingStart_ + start,
                std::string_view(pending_).substr(start, end->contentEnd - start));
        const bool last = end->next == end->contentEnd && end->contentEnd == pending_.size();
        start = end->next;
        if (last) {
            break;
        }
    }
    pending_.erase(0, start);
    pendingStart_ += start;
    batch_.bytesIndexed = pendingStart_ + pending_.size();
    if (endsFile) {
        CompleteBlocksBefore(block_ + 1);
        batch_.finished = true;
    }
}

void LogIndexBuilder::AddLine(std::uint64_t start, std::string_view text) {
    CompleteBlocksBefore(start / LineBlock::Size);
    if (current_.lineCount == 0) {
        current_.firstStart = static_cast<std::uint32_t>(start % LineBlock::Size);
    }
    const TexLineKind kind = ClassifyTexLine(text);
    if (lines_ == 0) {
        batch_.texBanner = IsTexBanner(text);
    }
    current_.hasStop = current_.hasStop || IsTexStop(kind);
    currentCounts_.Count(kind);
    if (kind == TexLineKind::Error && !currentFirstError_ && !batch_.firstError) {
        currentFirstError_ = lines_;
    }
    if (sample_.size() < SampleLimit && !IsUtf8LogLine(text)) {
        sample_.append(text.substr(0, SampleLimit - sample_.size()));
        sample_ += '\n';
    }
    ++current_.lineCount;
    ++lines_;
}

void LogIndexBuilder::CompleteBlocksBefore(std::uint64_t block) {
    while (block_ < block) {
        batch_.blocks.push_back(current_);
        batch_.counts.errors += currentCounts_.errors;
        batch_.counts.warnings += currentCounts_.warnings;
        batch_.counts.boxes += currentCounts_.boxes;
        if (!batch_.firstError) {
            batch_.firstError = currentFirstError_;
        }
        current_ = LineBlock{lines_, 0, 0, false};
        currentCounts_ = {};
        currentFirstError_.reset();
        ++block_;
    }
}

LogIndexBatch LogIndexBuilder::TakeBatch() {
    LogIndexBatch taken = batch_;
    batch_.blocks.clear();
    return taken;
}
