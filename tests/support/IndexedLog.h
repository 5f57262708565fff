// SPDX-License-Identifier: MIT
#pragma once

#include "LineIndex.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

// A file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A log's bytes indexed as the viewer indexes them, and a finder over them that knows the log's
// dialect: given whole in one piece, or read in pieces of chunk bytes and then ended.
struct IndexedLog {
    explicit IndexedLog(std::string bytes) : text(std::move(bytes)) {
        LogIndexBuilder builder;
        builder.Feed(text, true);
        Finish(builder);
    }

    IndexedLog(std::string bytes, std::size_t chunk) : text(std::move(bytes)) {
        LogIndexBuilder builder;
        for (std::size_t at = 0; at < text.size(); at += chunk) {
            builder.Feed(std::string_view(text).substr(at, chunk), false);
            index.Append(builder.TakeBatch().blocks);
        }
        builder.Feed({}, true);
        Finish(builder);
    }

    IndexedLog(const IndexedLog&) = delete;
    IndexedLog& operator=(const IndexedLog&) = delete;

    std::string text;
    LineIndex index;
    // The batch that ended the reading: the log's counts, first error and dialect.
    LogIndexBatch last;
    std::string sample;
    LogLineFinder finder{index, [this](std::uint64_t offset, std::size_t length) {
                             return offset < text.size() ? text.substr(offset, length)
                                                         : std::string();
                         }};

private:
    void Finish(LogIndexBuilder& builder) {
        last = builder.TakeBatch();
        index.Append(last.blocks);
        sample = builder.NonUtf8Sample();
        finder.SetDialect(last.dialect);
    }
};
