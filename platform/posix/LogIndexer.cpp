// SPDX-License-Identifier: MIT
#include "LogIndexer.h"

#include "LogPieceReader.h"

#include <chrono>

namespace {

constexpr auto DeliveryInterval = std::chrono::milliseconds(100);

void Index(const std::stop_token& stop, const LogFile& file, const LogIndexer::Deliver& deliver) {
    LogIndexBuilder builder;
    JapaneseEncoding encoding = JapaneseEncoding::None;
    std::size_t sampleDetected = 0;
    auto lastDelivery = std::chrono::steady_clock::time_point();
    LogPieceReader pieces(file);
    while (!stop.stop_requested()) {
        const LogPieceReader::Piece piece = pieces.Next();
        const std::string_view bytes = piece.bytes;
        // Asked now, not when the piece was read ahead: a change made while the piece before was
        // being indexed stops the indexing before this piece counts.
        if (file.Changed()) {
            deliver({builder.TakeBatch(), encoding, true});
            return;
        }
        if (const int error = piece.readError; error != 0) {
            // What was read before the failure stays; what follows is not the end of the file.
            builder.Feed(bytes, false);
            deliver({builder.TakeBatch(), encoding, false, error});
            return;
        }
        const bool endsFile = bytes.size() < LogPieceReader::PieceSize;
        builder.Feed(bytes, endsFile);
        if (builder.NonUtf8Sample().size() != sampleDetected) {
            sampleDetected = builder.NonUtf8Sample().size();
            encoding = DetectJapaneseEncoding(builder.NonUtf8Sample());
        }
        const auto now = std::chrono::steady_clock::now();
        if (endsFile || now - lastDelivery >= DeliveryInterval) {
            lastDelivery = now;
            deliver({builder.TakeBatch(), encoding, false});
        }
        if (endsFile) {
            return;
        }
    }
}

} // namespace

LogIndexer::LogIndexer(std::shared_ptr<const LogFile> file, Deliver deliver)
    : thread_([file = std::move(file), deliver = std::move(deliver)](const std::stop_token& stop) {
          Index(stop, *file, deliver);
      }) {}

// Deliver may still be called until the join returns, so what it uses must live that long, and it
// must not destroy the indexer itself.
LogIndexer::~LogIndexer() {
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}
