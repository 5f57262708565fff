// SPDX-License-Identifier: MIT
#include "LogDocument.h"

#include "LogIndexer.h"
#include "Utf8Check.h"

#include <algorithm>

namespace {

// 8 MiB of the file stay in memory: the whole of most logs.
constexpr std::size_t PagesKept = 128;
// Decoded lines kept for painting and moving around; more are decoded again.
constexpr std::size_t DecodedLinesKept = 4096;
// U+2400 SYMBOL FOR NULL: a zero byte stays visible.
constexpr QChar ShownZeroByte(0x2400);

} // namespace

// The finder reads through pages_ and pages_ reads through ReadFile, so each page fetched for
// display also passes the check for a changed or failing file. index_ and pages_ are declared
// before finder_ and so exist when it is built.
LogDocument::LogDocument(std::shared_ptr<const LogFile> file, QObject* parent)
    : QObject(parent), file_(std::move(file)),
      pages_([this](std::uint64_t offset, std::size_t length) { return ReadFile(offset, length); },
             PagesKept),
      finder_(index_, [this](std::uint64_t offset, std::size_t length) {
          return pages_.Read(offset, length);
      }) {
    pages_.KeepWhole(file_->Size());
    // The indexer comes last, when all that Apply touches is ready. The queued call has this
    // object as its context: Apply runs on this object's thread, and calls still waiting when the
    // document is destroyed are dropped.
    indexer_ = std::make_unique<LogIndexer>(file_, [this](LogIndexUpdate update) {
        QMetaObject::invokeMethod(
            this, [this, update = std::move(update)] { Apply(update); }, Qt::QueuedConnection);
    });
}

// The indexer's thread is stopped before the members it hands updates to go.
LogDocument::~LogDocument() {
    indexer_.reset();
}

// Hands back what the file gave, even when the read failed or the file had changed. Each of the
// two conditions is announced once.
std::string LogDocument::ReadFile(std::uint64_t offset, std::size_t length) {
    std::string bytes = file_->Read(offset, length);
    // Tested after the read, which may be what reveals the change. Without the check of changed_,
    // every later read would emit Updated, which repaints and so reads again without end.
    const bool changed = !changed_ && file_->Changed();
    const bool failed = readError_ == 0 && file_->ReadError() != 0;
    if (changed || failed) {
        changed_ = changed_ || changed;
        readError_ = file_->ReadError();
        // Told after the painting or key press that read, which still uses its layouts.
        QMetaObject::invokeMethod(this, &LogDocument::Updated, Qt::QueuedConnection);
    }
    return bytes;
}

// Blocks are added to those already held, while progress, counts and dialect are replaced by the
// newest values. Updates must therefore be applied in the order they were sent, which the event
// queue keeps.
void LogDocument::Apply(const LogIndexUpdate& update) {
    index_.Append(update.batch.blocks);
    bytesIndexed_ = update.batch.bytesIndexed;
    finished_ = update.batch.finished;
    changed_ = changed_ || update.changed;
    // The first error stays; a later update can't replace or clear it.
    if (readError_ == 0) {
        readError_ = update.readError;
    }
    dialect_ = update.batch.dialect;
    finder_.SetDialect(dialect_);
    counts_ = update.batch.counts;
    firstError_ = update.batch.firstError;
    // Text decoded under the former encoding is stale, so it goes together with the decoder. Until
    // an encoding other than None arrives there is no decoder, and DecodeText reads all bytes as
    // UTF-8.
    if (update.encoding != encoding_) {
        encoding_ = update.encoding;
        decoder_ = std::make_unique<JapaneseDecoder>(encoding_);
        decoded_.clear();
    }
    emit Updated();
}

// An empty file counts as done, which also avoids dividing by zero. The division rounds down: 999
// of 1000 bytes give 99, so 100 appears only when the last byte is indexed.
int LogDocument::IndexedPercent() const {
    return file_->Size() == 0 ? 100 : static_cast<int>(bytesIndexed_ * 100 / file_->Size());
}

// The choice is made anew for each piece of text, so UTF-8 lines and lines in the legacy encoding
// can stand in one file.
QString LogDocument::DecodeText(std::string_view bytes) const {
    QString text;
    if (decoder_ && !IsUtf8LogLine(bytes)) {
        const std::u16string decoded = decoder_->Decode(bytes);
        text = QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
    } else {
        text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // One character replaces one character, so columns stay the same; text copied from the view
    // carries the symbol too.
    text.replace(QChar(u'\0'), ShownZeroByte);
    return text;
}

QString LogDocument::LineText(std::uint64_t line) {
    if (const auto found = decoded_.find(line); found != decoded_.end()) {
        return found->second;
    }
    QString text = DecodeText(finder_.LineBytes(line));
    // The whole cache is dropped when full, as no order of use is kept. Callers hold their own
    // QString, so texts handed out earlier stay valid.
    if (decoded_.size() >= DecodedLinesKept) {
        decoded_.clear();
    }
    decoded_.emplace(line, text);
    return text;
}

TexLineKind LogDocument::LineKind(std::uint64_t line) {
    return IsTexLog() ? finder_.LineKind(line) : TexLineKind::Plain;
}

std::optional<std::uint64_t> LogDocument::NextStop(std::uint64_t line, StopSet set) {
    return finder_.NextStop(line, set);
}

std::optional<std::uint64_t> LogDocument::PreviousStop(std::uint64_t line, StopSet set) {
    return finder_.PreviousStop(line, set);
}

// Accepts any line of a message that is broken over several lines: the search goes back to where
// the whole line starts, and the joined text is classified, since a continuation alone may not
// show its kind.
std::optional<LogDocument::Entry> LogDocument::EntryAt(std::uint64_t line) {
    if (!IsTexLog() || line >= LineCount()) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> first = finder_.WholeLineStart(line);
    if (!first) {
        return std::nullopt;
    }
    const std::string whole = finder_.WholeLineText(*first);
    const TexLineKind kind = ClassifyLogLine(dialect_.tool, whole);
    if (!IsTexStop(kind) && kind != TexLineKind::Box) {
        return std::nullopt;
    }
    // TeX names the line of an error a few lines further on ("l.12 \foo").
    constexpr std::size_t LinesAfter = 12;
    return Entry{
        *first, kind,
        PlaceOfEntry(dialect_.tool, whole, finder_.FollowingWholeLines(*first, LinesAfter))};
}

// Collects up to most stops of each set, since the first ones in file order may all belong to one
// set. With most 2, errors at 5 and 40 and boxes at 7 and 8 sort to 5, 7, 8, 40, and the entries
// at 5 and 7 are returned.
std::vector<LogDocument::Entry> LogDocument::Entries(std::size_t most) {
    std::vector<Entry> entries;
    if (!IsTexLog() || LineCount() == 0) {
        return entries;
    }
    std::vector<std::uint64_t> lines;
    // NextStop looks only past the line it is given, so an entry on the very first line has to be
    // asked for separately.
    if (EntryAt(0)) {
        lines.push_back(0);
    }
    for (const StopSet set : {StopSet::ErrorsAndWarnings, StopSet::Boxes}) {
        std::size_t found = 0;
        for (auto line = finder_.NextStop(0, set); line && found < most;
             line = finder_.NextStop(*line, set), ++found) {
            lines.push_back(*line);
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const std::uint64_t line : lines) {
        // The limit is applied to entries, not to lines, because a line for which EntryAt finds
        // nothing doesn't count.
        if (entries.size() == most) {
            break;
        }
        if (std::optional<Entry> entry = EntryAt(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}
