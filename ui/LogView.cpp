// SPDX-License-Identifier: MIT
#include "LogView.h"

#include "LineScroll.h"
#include "LogDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

namespace {

// Space between the text and the view's left and right edges, as in Qt's text boxes.
constexpr int Margin = 4;
// Layouts kept for the lines around the screen; more are laid out again.
constexpr std::size_t LayoutsKept = 2048;

// How a line differs from ordinary text. LookOf gives none for a plain line, which is painted in
// the palette's colours.
struct LineLook {
    QColor text;
    QColor background;
    bool bold = false;
};

// Readable on a light background, and never colour alone: errors and where TeX stopped are
// bold.
std::optional<LineLook> LookOf(TexLineKind kind) {
    switch (kind) {
    case TexLineKind::Error:
    case TexLineKind::ErrorContext:
        return LineLook{QColor(0x9C, 0x00, 0x06), QColor(0xFF, 0xE4, 0xE4), true};
    case TexLineKind::Warning:
        return LineLook{QColor(0x6B, 0x45, 0x00), QColor(0xFF, 0xF2, 0xCC), false};
    case TexLineKind::Box:
        return LineLook{QColor(0x1A, 0x47, 0x80), QColor(0xE6, 0xEF, 0xFA), false};
    case TexLineKind::Plain:
        break;
    }
    return std::nullopt;
}

} // namespace

// The vertical bar is always there so that its appearing can't narrow the text and wrap every line
// anew. Long lines wrap, so no horizontal bar is needed.
TLogView::TLogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

TLogView::~TLogView() = default;

// Shows another document, which must not be null. With keepPlace, the place is kept only if the
// user had moved; it is set aside and restored by DocumentUpdated, because the new document may
// not have indexed that far yet.
void TLogView::SetDocument(LogDocument* document, bool keepPlace) {
    if (document_ != nullptr) {
        disconnect(document_, nullptr, this, nullptr);
    }
    keptPlace_.reset();
    selectingAll_ = false;
    // Must come before top_, caret_ and anchor_ are reset below.
    if (keepPlace && userMoved_) {
        keptPlace_ = Place{top_, caret_, anchor_};
    } else {
        userMoved_ = false;
    }
    document_ = document;
    top_ = {};
    caret_ = anchor_ = {};
    showingEnd_ = false;
    ForgetLayouts();
    connect(document_, &LogDocument::Updated, this, &TLogView::DocumentUpdated);
    // Lines the document already has are shown at once, without waiting for its next signal.
    DocumentUpdated();
}

void TLogView::DocumentUpdated() {
    // A newly found encoding or TeX's digest may change lines already laid out.
    ForgetLayouts();
    const std::uint64_t lines = document_->LineCount();
    if (keptPlace_ && lines > 0) {
        const std::uint64_t wanted =
            std::max({keptPlace_->top.line, keptPlace_->caret.line, keptPlace_->anchor.line});
        if (wanted < lines || !document_->IsIndexing()) {
            const auto clamp = [this, lines](Position position) {
                return position.line < lines ? position : Position{lines - 1, 0};
            };
            caret_ = clamp(keptPlace_->caret);
            anchor_ = clamp(keptPlace_->anchor);
            // The row within the line is not kept, as the line may wrap differently now.
            top_ = {std::min(keptPlace_->top.line, lines - 1), 0};
            keptPlace_.reset();
        }
    }
    // Everything selected takes in the lines found since.
    if (selectingAll_ && lines > 0) {
        // Only the caret moves; the anchor stays at the start of the log.
        caret_ = {LastLine(), LineLength(LastLine())};
    }
    SyncScrollBar();
    viewport()->update();
}

void TLogView::ForgetLayouts() {
    layouts_.clear();
}

// At least 1, because other methods divide by it.
int TLogView::RowHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

// Counts whole rows only: a height of 100 with rows of 16 gives 6. A view lower than one row still
// counts as one.
int TLogView::VisibleRows() const {
    return std::max(1, viewport()->height() / RowHeight());
}

// Needs at least one line; with none the unsigned subtraction would wrap to a huge number. Callers
// check LineCount first.
std::uint64_t TLogView::LastLine() const {
    return document_->LineCount() - 1;
}

// Lays the line out at the present width, or returns the layout kept from before. The reference,
// and any QTextLine taken from it, holds only until the next call for another line, which may
// empty the cache.
QTextLayout& TLogView::Layout(std::uint64_t line) {
    const int width = std::max(1, viewport()->width() - 2 * Margin);
    // Every kept layout was wrapped to the old width, so a new width makes all of them useless.
    if (width != layoutWidth_) {
        layouts_.clear();
        layoutWidth_ = width;
    }
    if (const auto found = layouts_.find(line); found != layouts_.end()) {
        return *found->second;
    }
    if (layouts_.size() >= LayoutsKept) {
        layouts_.clear();
    }
    QFont lineFont = font();
    const std::optional<LineLook> look = LookOf(document_->LineKind(line));
    // Set before the layout is made, since bold text is wider and wraps elsewhere.
    lineFont.setBold(look && look->bold);
    auto layout = std::make_unique<QTextLayout>(document_->LineText(line), lineFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    int rows = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(width);
        // Rows are spaced by RowHeight, not by their own heights, which may differ where another
        // font supplies some characters. Painting and finding the clicked row both count on this
        // spacing.
        row.setPosition(QPointF(0, rows * RowHeight()));
        ++rows;
    }
    layout->endLayout();
    return *layouts_.emplace(line, std::move(layout)).first->second;
}

// Never less than 1, so that an empty line takes up a row and the caret can stand on it.
int TLogView::RowsOfLine(std::uint64_t line) {
    return std::max(1, Layout(line).lineCount());
}

int TLogView::LineLength(std::uint64_t line) {
    return static_cast<int>(document_->LineText(line).size());
}

TLogView::Row TLogView::RowOf(const Position& position) {
    const QTextLine row = Layout(position.line).lineForTextPosition(position.column);
    return {position.line, row.isValid() ? row.lineNumber() : 0};
}

// The x is measured from the left edge of the text, without the margin. The cursor position
// nearest to it is taken.
TLogView::Position TLogView::RowPosition(Row row, qreal x) {
    const QTextLine line = Layout(row.line).lineAt(row.row);
    return {row.line, line.isValid() ? line.xToCursor(x) : 0};
}

// Walks count wrapped rows down, or up if negative, and stops at the first or last row of the log.
// From row 1 of a line with three rows, moving 4 uses 2 to reach the next line; if that has one
// row, another 1 is used, and the last step ends in row 1 of the line after it. Every line passed
// is laid out, so long distances are costly.
TLogView::Row TLogView::MoveRows(Row from, std::int64_t count) {
    Row row = from;
    while (count > 0) {
        const int below = RowsOfLine(row.line) - 1 - row.row;
        if (count <= below) {
            row.row += static_cast<int>(count);
            return row;
        }
        if (row.line >= LastLine()) {
            row.row += below;
            return row;
        }
        count -= below + 1;
        row = {row.line + 1, 0};
    }
    while (count < 0) {
        if (-count <= row.row) {
            row.row += static_cast<int>(count);
            return row;
        }
        if (row.line == 0) {
            row.row = 0;
            return row;
        }
        count += row.row + 1;
        row = {row.line - 1, RowsOfLine(row.line - 1) - 1};
    }
    return row;
}

void TLogView::SyncScrollBar() {
    // Setting the range or the value can call scrollContentsBy, which would take it for the user's
    // scrolling: it would move the top to the start of its line and set userMoved_.
    settingScrollBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    const LineScroll scroll(document_ != nullptr ? document_->LineCount() : 0);
    bar->setRange(0, scroll.Maximum());
    bar->setPageStep(VisibleRows());
    bar->setSingleStep(1);
    bar->setValue(scroll.PositionOfLine(top_.line));
    settingScrollBar_ = false;
}

void TLogView::scrollContentsBy(int, int) {
    if (settingScrollBar_ || document_ == nullptr) {
        return;
    }
    // The bar knows lines, not wrapped rows, so scrolling with it always puts the start of a line
    // at the top.
    top_ = {LineScroll(document_->LineCount()).LineAtPosition(verticalScrollBar()->value()), 0};
    userMoved_ = true;
    showingEnd_ = false;
    viewport()->update();
}

void TLogView::SetTop(Row top) {
    top_ = top;
    SyncScrollBar();
    viewport()->update();
}

// Scrolls as little as needed: a caret above the view goes to the top row, one below it to the
// bottom row. With 20 visible rows and the caret 25 rows below the top, the new top is 19 rows
// above the caret.
void TLogView::EnsureCaretVisible() {
    const Row caret = RowOf(caret_);
    if (caret < top_) {
        SetTop(caret);
        return;
    }
    const int visible = VisibleRows();
    Row row = top_;
    int below = 0;
    // Counting ends after one screen, so a jump to the far end of a log doesn't lay out all the
    // lines between.
    while (row < caret && below < visible) {
        row = MoveRows(row, 1);
        ++below;
    }
    if (below >= visible) {
        SetTop(MoveRows(caret, -(visible - 1)));
    }
}

// The way user actions move the caret. Without extend the anchor follows and the selection is
// gone. It also ends the states that belong to select all and to showing the end, so later updates
// and resizes leave the caret alone.
void TLogView::MoveCaret(Position to, bool extend, bool keepGoalX) {
    selectingAll_ = false;
    caret_ = to;
    if (!extend) {
        anchor_ = to;
    }
    if (!keepGoalX) {
        // A negative value means that no goal is set; the next vertical move takes one from the
        // caret.
        goalX_ = -1;
    }
    userMoved_ = true;
    showingEnd_ = false;
    EnsureCaretVisible();
    viewport()->update();
}

// Leaves userMoved_ alone, so that the viewer can use it for moves of its own; GoToLine and
// GoToStop set the flag themselves. A line not indexed yet is ignored.
void TLogView::ShowLineAtTop(std::uint64_t line) {
    if (document_ == nullptr || line >= document_->LineCount()) {
        return;
    }
    caret_ = anchor_ = {line, 0};
    showingEnd_ = false;
    selectingAll_ = false;
    SetTop({line, 0});
}

// Puts the last row at the bottom of the view; in a log shorter than the view, MoveRows stops at
// the first row. showingEnd_ makes resizeEvent repeat this until something else moves the view.
void TLogView::ShowEnd() {
    if (document_ == nullptr || document_->LineCount() == 0) {
        return;
    }
    caret_ = anchor_ = {LastLine(), LineLength(LastLine())};
    showingEnd_ = true;
    selectingAll_ = false;
    SetTop(MoveRows(RowOf(caret_), -(VisibleRows() - 1)));
}

// Joins the selected lines with line feeds, whichever end the caret is at. cut may be null and is
// only ever set to true, so the caller must start it as false.
QString TLogView::SelectedText(bool* cut) {
    if (document_ == nullptr || anchor_ == caret_) {
        return {};
    }
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    QString text;
    for (std::uint64_t line = from.line; line <= to.line; ++line) {
        const QString lineText = document_->LineText(line);
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(lineText.size());
        text += QStringView(lineText).mid(start, end - start);
        if (line != to.line) {
            text += u'\n';
        }
        // Checked after each line, so the text outgrows the limit by no more than one line before
        // it is cut. A text of exactly LongestCopy characters is left whole.
        if (text.size() > LongestCopy) {
            text.truncate(LongestCopy);
            if (cut != nullptr) {
                *cut = true;
            }
            break;
        }
    }
    return text;
}

void TLogView::CopySelection() {
    // Nothing selected leaves the clipboard as it was, as in Qt's text boxes.
    if (document_ != nullptr && anchor_ != caret_) {
        bool cut = false;
        QApplication::clipboard()->setText(SelectedText(&cut));
        emit Copied(cut);
    }
}

void TLogView::SelectAll() {
    if (document_ == nullptr || document_->LineCount() == 0) {
        return;
    }
    // A selection is the user's: the viewer's own moves leave it alone.
    anchor_ = {0, 0};
    // The view isn't scrolled. While selectingAll_ is set, DocumentUpdated moves this end on as
    // lines are added.
    caret_ = {LastLine(), LineLength(LastLine())};
    userMoved_ = true;
    showingEnd_ = false;
    selectingAll_ = true;
    viewport()->update();
}

// The first call drops the old selection and sets both ends, the second moves only the caret; in
// this order the view ends up showing the caret's end.
void TLogView::Select(Position anchor, Position caret) {
    MoveCaret(anchor, false);
    MoveCaret(caret, true);
}

// Looks through at most most lines, the starting one included, and doesn't go round at the ends of
// the log. False can thus also mean that the limit was reached. Case is ignored, and a match can't
// span two lines.
bool TLogView::Find(const QString& text, bool forward, std::uint64_t most) {
    if (document_ == nullptr || text.isEmpty() || document_->LineCount() == 0) {
        return false;
    }
    // Starts at the far side of the selection, so repeating the search passes the match just
    // selected. With columns 4 to 7 selected, forward starts at 7 and backward looks for matches
    // that begin at 3 or before.
    const Position from = forward ? std::max(anchor_, caret_) : std::min(anchor_, caret_);
    std::uint64_t line = from.line;
    for (std::uint64_t looked = 0; looked < most; ++looked) {
        const QString lineText = document_->LineText(line);
        qsizetype at = -1;
        if (forward) {
            at = lineText.indexOf(text, line == from.line ? from.column : 0, Qt::CaseInsensitive);
        } else if (line != from.line || from.column > 0) {
            // For lastIndexOf, -1 means the end of the text. That is right for the lines above; in
            // the starting line at column 0 it would search the whole line, so that case is left
            // out by the condition before.
            const qsizetype start = line == from.line ? from.column - 1 : -1;
            at = lineText.lastIndexOf(text, start, Qt::CaseInsensitive);
        }
        if (at >= 0) {
            const int column = static_cast<int>(at);
            const Position start{line, column};
            const Position end{line, column + static_cast<int>(text.size())};
            // The caret goes to the end that lies in the direction of the search.
            forward ? Select(start, end) : Select(end, start);
            return true;
        }
        if (forward ? line + 1 >= document_->LineCount() : line == 0) {
            return false;
        }
        line = forward ? line + 1 : line - 1;
    }
    return false;
}

void TLogView::GoToLine(std::uint64_t line) {
    userMoved_ = true;
    goalX_ = -1;
    ShowLineAtTop(line);
    viewport()->update();
}

// Searches from the caret's line and moves the caret to what it finds, so repeated calls walk from
// stop to stop. A beep tells that there is none further on.
void TLogView::GoToStop(bool forward, StopSet set) {
    if (!document_->IsTexLog()) {
        return;
    }
    const std::optional<std::uint64_t> stop =
        forward ? document_->NextStop(caret_.line, set) : document_->PreviousStop(caret_.line, set);
    if (!stop) {
        QApplication::beep();
        return;
    }
    userMoved_ = true;
    goalX_ = -1;
    ShowLineAtTop(*stop);
}

// Returns whether the key is one of the moving keys, even if the caret is already at the edge of
// the log and stays. Needs a document with at least one line.
bool TLogView::MoveByKey(QKeyEvent* event) {
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    // A page is one row less than the view, so one row stays in sight: 19 of 20.
    const int rows = std::max(1, VisibleRows() - 1);
    // The x that vertical moves aim for. It is taken once and kept through a run of them, so
    // passing a short line doesn't pull the caret to the left for good.
    const auto goalX = [this] {
        if (goalX_ < 0) {
            const QTextLayout& layout = Layout(caret_.line);
            const QTextLine row = layout.lineForTextPosition(caret_.column);
            goalX_ = row.isValid() ? row.cursorToX(caret_.column) : 0;
        }
        return goalX_;
    };
    switch (event->key()) {
    case Qt::Key_Left:
        if (caret_.column > 0) {
            // Asks the layout instead of subtracting 1, so the caret doesn't stop inside a
            // surrogate pair or between a letter and its combining mark. From column 0 it goes to
            // the end of the line before.
            MoveCaret({caret_.line, Layout(caret_.line).previousCursorPosition(caret_.column)},
                      extend);
        } else {
            MoveCaret(caret_.line > 0 ? Position{caret_.line - 1, LineLength(caret_.line - 1)}
                                      : caret_,
                      extend);
        }
        return true;
    case Qt::Key_Right:
        if (caret_.column < LineLength(caret_.line)) {
            MoveCaret({caret_.line, Layout(caret_.line).nextCursorPosition(caret_.column)}, extend);
        } else {
            MoveCaret(caret_.line < LastLine() ? Position{caret_.line + 1, 0} : caret_, extend);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const qreal x = goalX();
        const Row row = MoveRows(RowOf(caret_), event->key() == Qt::Key_Up ? -1 : 1);
        MoveCaret(RowPosition(row, x), extend, true);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const qreal x = goalX();
        const int step = event->key() == Qt::Key_PageUp ? -rows : rows;
        const Row row = MoveRows(RowOf(caret_), step);
        // The view moves by the same number of rows as the caret, which so keeps its height on the
        // screen except near the ends of the log.
        top_ = MoveRows(top_, step);
        MoveCaret(RowPosition(row, x), extend, true);
        // MoveCaret sets the scroll bar only if it has to scroll, and top_ was changed directly
        // here.
        SyncScrollBar();
        return true;
    }
    case Qt::Key_Home:
        if (control) {
            MoveCaret({0, 0}, extend);
        } else {
            // Without Ctrl, Home goes to the start of the wrapped row, not of the line: from
            // column 95 in a row that begins at 80, it goes to 80.
            const Row row = RowOf(caret_);
            MoveCaret({row.line, Layout(row.line).lineAt(row.row).textStart()}, extend);
        }
        return true;
    case Qt::Key_End:
        if (control) {
            MoveCaret({LastLine(), LineLength(LastLine())}, extend);
        } else {
            const Row row = RowOf(caret_);
            const QTextLine line = Layout(row.line).lineAt(row.row);
            MoveCaret({row.line, line.textStart() + line.textLength()}, extend);
        }
        return true;
    default:
        return false;
    }
}

// An empty log leaves all keys to the base class, because the moves rely on LastLine.
void TLogView::keyPressEvent(QKeyEvent* event) {
    if (document_ == nullptr || document_->LineCount() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->key() == Qt::Key_F8) {
        // F8 walks the errors and warnings, Ctrl+F8 the boxes; with Shift backwards.
        GoToStop((event->modifiers() & Qt::ShiftModifier) == 0,
                 (event->modifiers() & Qt::ControlModifier) != 0 ? StopSet::Boxes
                                                                 : StopSet::ErrorsAndWarnings);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit LineActivated(caret_.line);
    } else if (!MoveByKey(event)) {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Finds the text position under a point of the viewport by adding up the rows from top_. A point
// below the last line gives its last row. Needs at least one line.
TLogView::Position TLogView::PositionAt(const QPoint& point) {
    // Negative when the view begins inside a wrapped line. With the top at row 2 and rows of 16,
    // it is -32, and a point at y 20 falls in row (20 + 32) / 16 = 3.
    int y = -top_.row * RowHeight();
    for (std::uint64_t line = top_.line;; ++line) {
        const int rows = RowsOfLine(line);
        if (point.y() < y + rows * RowHeight() || line == LastLine()) {
            const int row = std::clamp((point.y() - y) / RowHeight(), 0, rows - 1);
            return RowPosition({line, row}, point.x() - Margin);
        }
        y += rows * RowHeight();
    }
}

void TLogView::mousePressEvent(QMouseEvent* event) {
    if (document_ == nullptr || document_->LineCount() == 0 || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    selecting_ = true;
    // With Shift the anchor stays, so the click extends the selection.
    MoveCaret(PositionAt(event->position().toPoint()),
              (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TLogView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging past the top or the bottom scrolls by a row at each move.
    QPoint point = event->position().toPoint();
    // The view scrolls first, since PositionAt counts from top_; the point is then put on the
    // edge, so the row just uncovered joins the selection.
    if (point.y() < 0) {
        SetTop(MoveRows(top_, -1));
        point.setY(0);
    } else if (point.y() >= viewport()->height()) {
        SetTop(MoveRows(top_, 1));
        point.setY(viewport()->height() - 1);
    }
    MoveCaret(PositionAt(point), true);
}

void TLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (document_ == nullptr || document_->LineCount() == 0 || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Moving the caret first makes the signal carry the line that was clicked.
    MoveCaret(PositionAt(event->position().toPoint()), false);
    emit LineActivated(caret_.line);
}

void TLogView::mouseReleaseEvent(QMouseEvent* event) {
    selecting_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TLogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The cursor is painted only while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void TLogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes the wrapping and the number of rows, so the end has to be brought to the
    // bottom again. Otherwise only the page step of the scroll bar needs to follow.
    if (showingEnd_) {
        ShowEnd();
    } else {
        SyncScrollBar();
    }
}

// Paints from top_ down to the bottom edge, so only lines in view are laid out, however long the
// log is.
void TLogView::paintEvent(QPaintEvent*) {
    if (document_ == nullptr || document_->LineCount() == 0) {
        return;
    }
    QPainter painter(viewport());
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    // After a change of width the top line may have fewer rows than before, and the old row would
    // lie past its end.
    top_.row = std::min(top_.row, RowsOfLine(top_.line) - 1);
    int y = -top_.row * RowHeight();
    for (std::uint64_t line = top_.line; line < document_->LineCount() && y < viewport()->height();
         ++line) {
        const std::optional<LineLook> look = LookOf(document_->LineKind(line));
        QTextLayout& layout = Layout(line);
        const int height = std::max(1, layout.lineCount()) * RowHeight();
        if (look) {
            // Fills the full width, margins included, before the text is drawn over it.
            painter.fillRect(QRect(0, y, viewport()->width(), height), look->background);
        }
        painter.setPen(look ? look->text : palette().color(QPalette::Text));
        QList<QTextLayout::FormatRange> selection;
        if (from != to && line >= from.line && line <= to.line) {
            QTextLayout::FormatRange range;
            range.start = line == from.line ? from.column : 0;
            range.length = (line == to.line ? to.column : static_cast<int>(layout.text().size())) -
                           range.start;
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            selection.append(range);
        }
        layout.draw(&painter, QPointF(Margin, y), selection);
        if (hasFocus() && line == caret_.line) {
            layout.drawCursor(&painter, QPointF(Margin, y), caret_.column, 1);
        }
        y += height;
    }
}
