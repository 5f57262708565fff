// SPDX-License-Identifier: MIT
#include "LogIndexer.h"

#include <chrono>
#include <memory>
#include <new>

namespace {

constexpr std::size_t PieceSize = 1 << 20;
// The pieces are read into a buffer that starts on a page, as the file's pages in the kernel do:
// the kernel's copy between addresses a few bytes apart within their pages runs at a third of
// its speed on this processor.
constexpr std::size_t PageSize = 4096;

struct PageAlignedDelete {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{PageSize}); }
};
constexpr auto DeliveryInterval = std::chrono::milliseconds(100);

void Index(const std::stop_token& stop, const LogFile& file, const LogIndexer::Deliver& deliver) {
    LogIndexBuilder builder;
    JapaneseEncoding encoding = JapaneseEncoding::None;
    std::size_t sampleDetected = 0;
    std::uint64_t offset = 0;
    auto lastDelivery = std::chrono::steady_clock::time_point();
    const std::unique_ptr<char[], PageAlignedDelete> piece(
        new (std::align_val_t{PageSize}) char[PieceSize]);
    while (!stop.stop_requested()) {
        const std::string_view bytes(piece.get(), file.ReadInto(offset, piece.get(), PieceSize));
        if (file.Changed()) {
            deliver({builder.TakeBatch(), encoding, true});
            return;
        }
        if (const int error = file.ReadError(); error != 0) {
            // What was read before the failure stays; what follows is not the end of the file.
            builder.Feed(bytes, false);
            deliver({builder.TakeBatch(), encoding, false, error});
            return;
        }
        const bool endsFile = bytes.size() < PieceSize;
        builder.Feed(bytes, endsFile);
        offset += bytes.size();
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

LogIndexer::~LogIndexer() {
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}
