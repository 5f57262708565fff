// SPDX-License-Identifier: MIT
#pragma once

#include "JapaneseEncoding.h"
#include "LineIndex.h"
#include "LogDialect.h"
#include "LogEntry.h"
#include "LogFile.h"
#include "LogLineFinder.h"
#include "PageCache.h"
#include "TexLog.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class LogIndexer;
struct LogIndexUpdate;

// A log file as the viewer shows it: its lines, decoded, found through an index that a thread
// builds while the lines already indexed are shown, and TeX's digest of it. Lives on the
// user-interface thread; the indexing thread only hands it updates through the event loop.
class LogDocument : public QObject {
    Q_OBJECT

public:
    LogDocument(std::shared_ptr<const LogFile> file, QObject* parent);
    ~LogDocument() override;

    std::uint64_t LineCount() const { return index_.LineCount(); }
    // The line's text: UTF-8 where it is UTF-8, else the file's legacy encoding; a zero byte
    // shows as U+2400.
    QString LineText(std::uint64_t line);
    // Bytes of the log (a file name, a message) decoded as its lines are.
    QString DecodeText(std::string_view bytes) const;
    // The line's kind in TeX's digest; Plain for every line of a file that is no TeX log.
    TexLineKind LineKind(std::uint64_t line);

    bool IsIndexing() const { return !finished_ && !changed_ && readError_ == 0; }
    // How much of the file is indexed, 0 to 100.
    int IndexedPercent() const;
    // Whether the file was cut or rewritten while shown: what was read stays, the rest is empty.
    bool FileChanged() const { return changed_; }
    // The errno of a read of the file that failed, 0 while none has: what follows the lines read
    // before it is unknown, not the end of the file.
    int ReadError() const { return readError_; }

    // A log with a digest: one written by TeX or a tool beside it, or a log without a banner
    // that holds TeX's error lines.
    bool IsTexLog() const { return HasDigest(dialect_.tool, counts_); }
    const LogDialect& Dialect() const { return dialect_; }
    const TexCounts& Counts() const { return counts_; }
    std::optional<std::uint64_t> FirstError() const { return firstError_; }
    std::optional<std::uint64_t> NextStop(std::uint64_t line,
                                          StopSet set = StopSet::ErrorsAndWarnings);
    std::optional<std::uint64_t> PreviousStop(std::uint64_t line,
                                              StopSet set = StopSet::ErrorsAndWarnings);

    // An error, a warning or a box, at the line where its whole line starts.
    struct Entry {
        std::uint64_t line = 0;
        TexLineKind kind = TexLineKind::Plain;
        LogEntryPlace place;
    };
    // The log's errors, warnings and boxes in file order, at most most of them.
    std::vector<Entry> Entries(std::size_t most);
    // Where the error, warning or box that the line is part of points; none for another line.
    std::optional<Entry> EntryAt(std::uint64_t line);

signals:
    // Lines were added, the encoding was found, indexing ended or the file changed.
    void Updated();

private:
    void Apply(const LogIndexUpdate& update);
    // Reads from the file itself, noticing when it changed.
    std::string ReadFile(std::uint64_t offset, std::size_t length);

    std::shared_ptr<const LogFile> file_;
    LineIndex index_;
    PageCache pages_;
    LogLineFinder finder_;
    JapaneseEncoding encoding_ = JapaneseEncoding::None;
    std::unique_ptr<JapaneseDecoder> decoder_;
    std::unordered_map<std::uint64_t, QString> decoded_;
    std::uint64_t bytesIndexed_ = 0;
    bool finished_ = false;
    bool changed_ = false;
    int readError_ = 0;
    LogDialect dialect_;
    TexCounts counts_;
    std::optional<std::uint64_t> firstError_;
    std::unique_ptr<LogIndexer> indexer_;
};
