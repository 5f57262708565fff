// SPDX-License-Identifier: MIT
#include "LogCounts.h"

#include "LogIndexBuilder.h"

#include <filesystem>
#include <fstream>

// Streams a log through LogIndexBuilder in pieces of 1 MiB and returns the counts of the final
// batch. Batches taken on the way are dropped, so the builder does not pile them up.
std::optional<TexCounts> CountLogFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > LargestCountedLog || error) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    LogIndexBuilder builder;
    std::string piece(std::size_t{1} << 20, '\0');
    std::uint64_t total = 0;
    // The limit is tested again here because the file may grow after its size was checked.
    while (in && total <= LargestCountedLog) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        total += got;
        builder.Feed(std::string_view(piece).substr(0, got), false);
        builder.TakeBatch();
    }
    if (total > LargestCountedLog) {
        return std::nullopt;
    }
    // An empty last piece tells the builder that the log has ended, which the loop cannot know
    // while reading.
    builder.Feed({}, true);
    const LogIndexBatch batch = builder.TakeBatch();
    if (!HasDigest(batch.dialect.tool, batch.counts)) {
        return std::nullopt;
    }
    return batch.counts;
}
