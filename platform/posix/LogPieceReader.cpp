// SPDX-License-Identifier: MIT
#include "LogPieceReader.h"

#include <new>

namespace {

// The pieces are read into buffers that start on a page, as the file's pages in the kernel do:
// the kernel's copy between addresses a few bytes apart within their pages runs at a third of
// its speed on this processor.
constexpr std::size_t PageSize = 4096;

} // namespace

void LogPieceReader::PageAlignedDelete::operator()(char* bytes) const {
    ::operator delete[](bytes, std::align_val_t{PageSize});
}

LogPieceReader::LogPieceReader(const LogFile& file)
    : file_(file), buffers_(new (std::align_val_t{PageSize}) char[Slots * PieceSize]),
      thread_([this](const std::stop_token& stop) { Read(stop); }) {}

LogPieceReader::Piece LogPieceReader::Next() {
    std::unique_lock lock(mutex_);
    if (taken_ > 0) {
        slots_[(taken_ - 1) % Slots].filled = false;
        turn_.notify_all();
    }
    const Slot& slot = slots_[taken_ % Slots];
    turn_.wait(lock, [&] { return slot.filled; });
    ++taken_;
    return slot.piece;
}

void LogPieceReader::Read(const std::stop_token& stop) {
    std::uint64_t offset = 0;
    for (std::size_t piece = 0;; ++piece) {
        Slot& slot = slots_[piece % Slots];
        {
            std::unique_lock lock(mutex_);
            if (!turn_.wait(lock, stop, [&] { return !slot.filled; })) {
                return;
            }
        }
        // The slot is the reader's alone until it is marked filled.
        char* const buffer = buffers_.get() + (piece % Slots) * PieceSize;
        const std::size_t read = file_.ReadInto(offset, buffer, PieceSize);
        const int error = file_.ReadError();
        {
            const std::lock_guard lock(mutex_);
            slot.piece = {std::string_view(buffer, read), error};
            slot.filled = true;
        }
        turn_.notify_all();
        if (read < PieceSize || error != 0) {
            return;
        }
        offset += read;
    }
}
