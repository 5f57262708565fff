// SPDX-License-Identifier: MIT
#include "RunMark.h"

#include "OutcomeText.h"
#include "Translations.h"
#include "Utf8.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Tells how a run stands, as a line of text and as a small coloured badge. RunStateText and
// DrawRunMark each switch on the same RunProgress state, so a new state needs a case in both of
// DrawRunMark's switches and in the text. RunMarkRect picks the square from the window's size and
// its text lines; DrawRunMark paints into whatever square it is handed. Nothing is kept between
// calls.
constexpr int LargestMark = 12;
constexpr int SmallestMark = 6;

// The unit words are looked up at each call, so they follow the language in force. The cast drops
// anything below a millisecond before DurationText formats the length.
QString Took(const RunProgress& progress) {
    const DurationUnits units{ToUtf8(QCoreApplication::translate(
                                  "RunMark", " 秒", "after the seconds of a run's length")),
                              ToUtf8(QCoreApplication::translate(
                                  "RunMark", " 分 ", "after the minutes of a run's length")),
                              ToUtf8(QCoreApplication::translate(
                                  "RunMark", " 時間 ", "after the hours of a run's length"))};
    return QStringLiteral(" — ") +
           FromUtf8(DurationText(
               std::chrono::duration_cast<std::chrono::milliseconds>(progress.Took()), units));
}

} // namespace

// None leaves the switch and gives the empty string; the states of an ended run append how long it
// took, Running does not.
QString RunStateText(const RunProgress& progress) {
    switch (progress.Current()) {
    case RunProgress::State::None:
        break;
    case RunProgress::State::Running:
        return QCoreApplication::translate("RunMark", "実行中");
    case RunProgress::State::Succeeded:
        return QCoreApplication::translate("RunMark", "成功") + Took(progress);
    case RunProgress::State::SucceededWithWarnings:
        return QCoreApplication::translate("RunMark", "成功 (警告 %1)").arg(progress.Warnings()) +
               Took(progress);
    case RunProgress::State::Failed:
        // Failure() is dereferenced unchecked, so the Failed state must come with a failure.
        // EndingText is given the installed language so that its words match the translated ones
        // around them.
        return QCoreApplication::translate("RunMark", "失敗 (%1)")
                   .arg(FromUtf8(EndingText(*progress.Failure(), TranslationLanguage()))) +
               Took(progress);
    }
    return {};
}

QRect RunMarkRect(const QSize& client, const QList<QRect>& textLines) {
    // The ring is the outermost pixel; one more stays free between it and the mark.
    const int right = client.width() - 3;
    // Both squares keep their outer corner as size shrinks. With a client 100 wide, size 12 covers
    // columns 86 to 97, leaving 98 free and 99 to the ring.
    const auto topSquare = [&](int size) {
        return QRect(right - size + 1, 2, size, size);
    };
    const auto bottomSquare = [&](int size) {
        return QRect(right - size + 1, client.height() - 2 - size, size, size);
    };
    // The largest square in a corner that keeps a pixel away from every line of text.
    const auto largest = [&](const auto& square) {
        int size = LargestMark;
        // One pass is enough: a smaller square lies inside the larger one, so a line already
        // cleared stays clear. A line beside the mark ending at column 88 of 100 brings the size
        // to 8, columns 90 to 97. At 6 the shrinking stops even if text still touches; without
        // lines the size stays 12.
        for (const QRect& line : textLines) {
            while (size > SmallestMark && line.intersects(square(size).adjusted(-1, -1, 1, 1))) {
                --size;
            }
        }
        return size;
    };
    const int top = largest(topSquare);
    const int bottom = largest(bottomSquare);
    // A tie goes to the top corner.
    return bottom > top ? bottomSquare(bottom) : topSquare(top);
}

void DrawRunMark(QPainter& painter, const QRect& square, RunProgress::State state,
                 const QColor& background) {
    QColor fill;
    switch (state) {
    case RunProgress::State::None:
        // Returns before save(), so that save and restore stay paired.
        return;
    case RunProgress::State::Running:
        fill = QColor(0x1E, 0x5F, 0xB4);
        break;
    case RunProgress::State::Succeeded:
        fill = QColor(0x1E, 0x7B, 0x34);
        break;
    case RunProgress::State::SucceededWithWarnings:
        fill = QColor(0xB0, 0x6A, 0x00);
        break;
    case RunProgress::State::Failed:
        fill = QColor(0xC0, 0x26, 0x1C);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor outline = background.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
    // Half a pixel in on each side, a one-pixel outline fills whole pixels and stays inside the
    // square instead of blurring across its edge.
    const QRectF badge = QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    if (state == RunProgress::State::SucceededWithWarnings) {
        // A warning sign: a triangle, not a square, with an exclamation mark.
        QPainterPath triangle;
        triangle.moveTo(badge.center().x(), badge.top());
        triangle.lineTo(badge.bottomRight());
        triangle.lineTo(badge.bottomLeft());
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawRect(badge);
    }

    // The symbol inside, in white, scaled to the badge.
    const qreal inset = square.width() >= 10 ? 2.5 : 2.0;
    const QRectF box = badge.adjusted(inset, inset, -inset, -inset);
    const QPointF centre = box.center();
    QPainterPath symbol;
    switch (state) {
    case RunProgress::State::None:
        break;
    case RunProgress::State::Running:
        // Two filled triangles meeting at the centre make the hourglass, hence no pen.
        symbol.moveTo(box.topLeft());
        symbol.lineTo(box.topRight());
        symbol.lineTo(centre);
        symbol.closeSubpath();
        symbol.moveTo(centre);
        symbol.lineTo(box.bottomRight());
        symbol.lineTo(box.bottomLeft());
        symbol.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        break;
    case RunProgress::State::Succeeded:
        symbol.moveTo(box.left(), centre.y());
        symbol.lineTo(box.left() + box.width() * 0.4, box.bottom());
        symbol.lineTo(box.topRight());
        painter.setPen(QPen(Qt::white, square.width() >= 10 ? 1.6 : 1.2, Qt::SolidLine, Qt::FlatCap,
                            Qt::MiterJoin));
        // The brush still holds the badge's colour; without this drawPath would also fill the open
        // path.
        painter.setBrush(Qt::NoBrush);
        break;
    case RunProgress::State::SucceededWithWarnings: {
        // Measured on the badge, not the box, to suit the triangle. In a badge 11 high the bar
        // runs from 3.85 to 7.7 below the top and the dot from 8.8 to 9.68.
        const qreal x = badge.center().x();
        const qreal top = badge.top() + badge.height() * 0.35;
        const qreal bottom = badge.bottom() - badge.height() * 0.3;
        symbol.moveTo(x, top);
        symbol.lineTo(x, bottom);
        symbol.moveTo(x, bottom + badge.height() * 0.1);
        symbol.lineTo(x, bottom + badge.height() * 0.18);
        painter.setPen(
            QPen(Qt::white, square.width() >= 10 ? 1.6 : 1.2, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        break;
    }
    case RunProgress::State::Failed:
        symbol.moveTo(box.topLeft());
        symbol.lineTo(box.bottomRight());
        symbol.moveTo(box.topRight());
        symbol.lineTo(box.bottomLeft());
        painter.setPen(
            QPen(Qt::white, square.width() >= 10 ? 1.6 : 1.2, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        break;
    }
    painter.drawPath(symbol);
    painter.restore();
}
