// SPDX-License-Identifier: MIT
#pragma once

#include "LogFile.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>

// A log file's pieces in order from its start, each read on a thread of the reader's own while
// the caller works on the one before: the kernel's copy out of the page cache takes none of the
// caller's time. Two buffers take turns, one being read into while the caller holds the other.
class LogPieceReader {
public:
    static constexpr std::size_t PieceSize = std::size_t{1} << 20;

    struct Piece {
        // Fewer than PieceSize bytes at the file's end, where a read failed, or once the file
        // changed; none after.
        std::string_view bytes;
        int readError = 0; // the file's ReadError() right after this piece was read
    };

    explicit LogPieceReader(const LogFile& file);
    // Stops the reading; waits at most for the read under way.
    ~LogPieceReader() = default;
    LogPieceReader(const LogPieceReader&) = delete;
    LogPieceReader& operator=(const LogPieceReader&) = delete;

    // The next piece, once it is read; the one returned before goes back to be read into, so its
    // bytes are not to be looked at again. Not called again after a piece that is the last (one
    // short of PieceSize or with a read error): none follows it.
    Piece Next();

private:
    struct PageAlignedDelete {
        void operator()(char* bytes) const;
    };
    struct Slot {
        Piece piece;
        bool filled = false; // read and not yet given back
    };
    static constexpr std::size_t Slots = 2;

    void Read(const std::stop_token& stop);

    const LogFile& file_;
    // The slots' buffers one after the other, each PieceSize bytes.
    std::unique_ptr<char[], PageAlignedDelete> buffers_;
    std::mutex mutex_;
    std::condition_variable_any turn_; // a slot filled or given back
    std::array<Slot, Slots> slots_;
    std::size_t taken_ = 0; // pieces returned by Next
    // Last: stopped and joined before the buffers it reads into go.
    std::jthread thread_;
};
