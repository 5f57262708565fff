// SPDX-License-Identifier: MIT
#include "LogIndexBuilder.h"

#include "LogLineScanner.h"
#include "LogLines.h"

#include <algorithm>

// Turns a log fed in chunks into per-block line records, counts and a first error. Feed holds
// bytes back until GuessDialect has enough of the head, then AddLines hands each ended line to
// AddLine, and a line not yet ended waits in pending_ for the next chunk. AddLine joins lines that
// TeX broke into whole_, Tell classifies that once and CloseBlocks moves finished blocks into
// batch_ for TakeBatch. Chunks must come in file order, and none may follow the one with endsFile,
// which closes the block that filling_ points to.
void LogIndexBuilder::Feed(std::string_view bytes, bool endsFile) {
    batch_.bytesIndexed = pendingStart_ + pending_.size() + bytes.size();
    if (!dialectKnown_) {
        pending_.append(bytes);
        if (pending_.size() < LogHeadBytes && !endsFile) {
            return;
        }
        GuessDialect(endsFile);
        // These bytes are already in pending_; left as they were, they would be split a second
        // time.
        bytes = {};
    }
    // The lines that start in the bytes kept from before, with enough of the new ones to end
    // them (a line is known within its longest piece and a CR LF); the new bytes after those
    // lines are split where they are, not copied.
    std::size_t rest = 0; // where the new bytes' lines start
    if (!pending_.empty()) {
        const std::size_t kept = pending_.size();
        const std::size_t taken = std::min(bytes.size(), LongestLinePiece + 2);
        pending_.append(bytes.substr(0, taken));
        const bool all = taken == bytes.size();
        // With new bytes left over, only lines starting before kept are added here; the others are
        // split in bytes itself.
        const std::size_t next =
            AddLines(pending_, pendingStart_, all ? std::string_view::npos : kept, all && endsFile);
        KeepPrevious();
        pendingStart_ += next;
        if (all) {
            pending_.erase(0, next);
            Finish(endsFile);
            return;
        }
        pending_.clear();
        // With 10 bytes kept and the last line added ending at 25, the new bytes' lines start at
        // 15.
        rest = next - kept;
    }
    // pendingStart_ is the file offset of bytes[rest], so taking rest off gives that of bytes[0].
    const std::size_t next =
        AddLines(bytes, pendingStart_ - rest, std::string_view::npos, endsFile, rest);
    KeepPrevious();
    pending_.assign(bytes.substr(next));
    pendingStart_ += next - rest;
    Finish(endsFile);
}

// startsBefore limits where a line starts, not where it ends. Returns the start of the first line
// not added.
std::size_t LogIndexBuilder::AddLines(std::string_view text, std::uint64_t textOffset,
                                      std::size_t startsBefore, bool endsFile, std::size_t start) {
    LogLineScanner lines(text, start, endsFile);
    ScannedLine line;
    while (start < startsBefore && lines.Next(line)) {
        AddLine(textOffset + start, text.substr(start, line.end.contentEnd - start), line.utf8);
        start = line.end.next;
    }
    return start;
}

// Must run before pending_ changes and before Feed returns, since previous_ may view either buffer
// and the next AddLine compares against it.
void LogIndexBuilder::KeepPrevious() {
    // The last line's bytes are about to go: pending_ changes, the caller's bytes are gone.
    if (previous_.data() != previousKept_.data()) {
        previousKept_.assign(previous_);
        previous_ = previousKept_;
    }
}

void LogIndexBuilder::Finish(bool endsFile) {
    if (endsFile) {
        // No further line will come to show that the last one is complete, so it is told here,
        // before its block is closed.
        Tell(whole_);
        CloseBlocks(true);
        batch_.finished = true;
    }
}

// The head's lines tell the tool and the wrap width before any line is told.
void LogIndexBuilder::GuessDialect(bool endsFile) {
    LogDialectGuess guess;
    std::size_t start = 0;
    while (const std::optional<LineEnd> end = FindLineEnd(pending_, start, endsFile)) {
        guess.See(std::string_view(pending_).substr(start, end->contentEnd - start));
        // An end without CR or LF at the very end of the text leaves nothing more to read.
        if (end->next == end->contentEnd && end->contentEnd == pending_.size()) {
            break;
        }
        start = end->next;
    }
    batch_.dialect = guess.Dialect();
    dialectKnown_ = true;
    filling_ = &open_.emplace_back();
}

void LogIndexBuilder::AddLine(std::uint64_t start, std::string_view text, bool utf8) {
    const TexLineKind kind = ClassifyLogLine(batch_.dialect.tool, text);
    const bool continues = lines_ > 0 && ContinuesOnNext(previous_, text, kind, batch_.dialect);
    if (!continues) {
        Tell(whole_);
    }
    if (start / LineBlock::Size > fillingBlock_) {
        // Comes before ++lines_, so the new blocks' linesBefore leaves this line out.
        OpenBlocksUntil(start / LineBlock::Size);
    }
    LineBlock& block = filling_->block;
    if (block.lineCount == 0) {
        block.firstStart = static_cast<std::uint32_t>(start % LineBlock::Size);
    }
    ++block.lineCount;
    if (continues) {
        if (!whole_.continued) {
            // The first line is the one before; joined only now, as few lines continue.
            whole_.joined.assign(previous_.substr(0, LongestJoinedLine));
            whole_.continued = true;
        }
        whole_.joined.append(text.substr(0, LongestJoinedLine - whole_.joined.size()));
        // A full join is told at once, so that a long run of continued lines does not keep its
        // first block open.
        if (whole_.joined.size() == LongestJoinedLine) {
            Tell(whole_);
        }
    } else {
        // Field by field, so that the joined line's buffer is used again.
        whole_.firstLine = lines_;
        // A joined line's stop, box and count go to the block where its first line starts, even if
        // it runs into later ones.
        whole_.block = fillingBlock_;
        whole_.told = false;
        whole_.continued = false;
        whole_.firstKind = kind;
    }
    // The size test also keeps the subtraction from wrapping, as the added newline can take
    // sample_ one past SampleLimit.
    if (sample_.size() < SampleLimit && !utf8) {
        sample_.append(text.substr(0, SampleLimit - sample_.size()));
        sample_ += '\n';
    }
    previous_ = text;
    ++lines_;
    if (fillingBlock_ > firstOpen_) {
        CloseBlocks(false);
    }
}

void LogIndexBuilder::Tell(WholeLine& line) {
    if (line.told || lines_ == 0) {
        return;
    }
    line.told = true;
    const TexLineKind kind =
        line.continued ? ClassifyLogLine(batch_.dialect.tool, line.joined) : line.firstKind;
    // The subtraction holds because CloseBlocks keeps the block of an untold line open.
    OpenBlock& open = line.block == fillingBlock_ ? *filling_ : open_[line.block - firstOpen_];
    open.block.hasStop = open.block.hasStop || IsTexStop(kind);
    open.block.hasBox = open.block.hasBox || kind == TexLineKind::Box;
    open.counts.Count(kind);
    if (kind == TexLineKind::Error && !open.firstError) {
        open.firstError = line.firstLine;
    }
}

// Blocks in which no line starts get a record too: if a line in block 0 is followed by one in
// block 3, blocks 1 and 2 have lineCount 0. A block's place in the list thus gives its file
// offset.
void LogIndexBuilder::OpenBlocksUntil(std::uint64_t block) {
    for (; fillingBlock_ < block; ++fillingBlock_) {
        filling_ = &open_.emplace_back(OpenBlock{LineBlock{lines_, 0, 0, false, false}, {}, {}});
    }
}

void LogIndexBuilder::CloseBlocks(bool all) {
    // Unless all is set, the last block stays, as filling_ points to it.
    while (!open_.empty() && (all || open_.size() > 1) &&
           (all || whole_.told || whole_.block > firstOpen_)) {
        const OpenBlock& closed = open_.front();
        batch_.blocks.push_back(closed.block);
        batch_.counts.errors += closed.counts.errors;
        batch_.counts.warnings += closed.counts.warnings;
        batch_.counts.boxes += closed.counts.boxes;
        if (!batch_.firstError) {
            batch_.firstError = closed.firstError;
        }
        open_.pop_front();
        ++firstOpen_;
    }
}

// Only the blocks are handed over once; counts, firstError and bytesIndexed keep running totals
// for the whole log, and bytesIndexed may be ahead of the blocks closed so far.
LogIndexBatch LogIndexBuilder::TakeBatch() {
    LogIndexBatch taken = batch_;
    batch_.blocks.clear();
    return taken;
}
