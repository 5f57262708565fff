// SPDX-License-Identifier: MIT
#pragma once

#include "LineIndex.h"

#include <QAbstractScrollArea>
#include <QString>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class LogDocument;
class QTextLayout;

// The text box of the log viewer: read-only, word-wrapped at its width, with a caret, keyboard
// and mouse selection and copying. It lays out only the lines on the screen, so that a log of
// any size shows at once; the vertical scroll bar counts the file's lines.
class TLogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place between two characters of a line; column counts UTF-16 units.
    struct Position {
        std::uint64_t line = 0;
        int column = 0;
        auto operator<=>(const Position&) const = default;
    };

    explicit TLogView(QWidget* parent);
    ~TLogView() override;

    // Shows the document (owned elsewhere) from its first line, or, keeping the place, with the
    // caret, the selection and the top line where they were (once the document has those lines).
    void SetDocument(LogDocument* document, bool keepPlace = false);

    Position Caret() const { return caret_; }
    Position Anchor() const { return anchor_; }
    std::uint64_t TopLine() const { return top_.line; }
    // The text between anchor and caret, lines ended by "\n". A selection of more than
    // LongestCopy characters gives its first LongestCopy characters, and cut says so.
    static constexpr qsizetype LongestCopy = qsizetype{32} * 1024 * 1024;
    QString SelectedText(bool* cut = nullptr);
    // The rows the line takes at the view's width.
    int RowsOfLine(std::uint64_t line);

    // The caret at the line's start and the line at the top; the caret at the end of the text.
    void ShowLineAtTop(std::uint64_t line);
    void ShowEnd();
    // The caret at the line's start and the line at the top, as the user's own move.
    void GoToLine(std::uint64_t line);
    // Ctrl+C and Ctrl+A, for the context menu too.
    void CopySelection();
    void SelectAll();
    // Selects from anchor to caret as the user's own move and shows the caret.
    void Select(Position anchor, Position caret);
    // The next (or previous) place of text after (before) the caret, compared without regard to
    // case, looking at no more than most lines; selects it and returns whether it was found.
    bool Find(const QString& text, bool forward, std::uint64_t most);
    // Whether the user has moved the caret or scrolled since the document was set.
    bool UserMoved() const { return userMoved_; }

signals:
    // Enter or a double click on a line: the user asks for its source.
    void LineActivated(std::uint64_t line);
    // The selection was copied to the clipboard, whole or (cut) its first LongestCopy characters.
    void Copied(bool cut);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A row of the view: one wrapped row of a line.
    struct Row {
        std::uint64_t line = 0;
        int row = 0;
        auto operator<=>(const Row&) const = default;
    };

    QTextLayout& Layout(std::uint64_t line);
    void ForgetLayouts();
    void DocumentUpdated();
    int RowHeight() const;
    int VisibleRows() const;
    std::uint64_t LastLine() const;
    Row RowOf(const Position& position);
    // The row count rows below (negative: above), kept within the text.
    Row MoveRows(Row from, std::int64_t count);
    Position PositionAt(const QPoint& point);
    Position RowPosition(Row row, qreal x);
    int LineLength(std::uint64_t line);

    // Moves the caret (and the anchor unless extending), keeps the caret on the screen.
    void MoveCaret(Position to, bool extend, bool keepGoalX = false);
    void EnsureCaretVisible();
    void SetTop(Row top);
    void SyncScrollBar();
    bool MoveByKey(QKeyEvent* event);
    void GoToStop(bool forward, StopSet set);

    LogDocument* document_ = nullptr;
    std::unordered_map<std::uint64_t, std::unique_ptr<QTextLayout>> layouts_;
    int layoutWidth_ = -1;
    Row top_;
    Position caret_;
    Position anchor_;
    qreal goalX_ = -1; // where Up and Down keep the caret
    bool userMoved_ = false;
    bool showingEnd_ = false; // the end stays in view when the view's size changes
    bool selecting_ = false;
    bool selectingAll_ = false; // Ctrl+A, until the caret moves
    bool settingScrollBar_ = false;
    // The place kept over a reload, until the new document has its lines.
    struct Place {
        Row top;
        Position caret;
        Position anchor;
    };
    std::optional<Place> keptPlace_;
};
