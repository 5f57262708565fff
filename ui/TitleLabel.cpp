// SPDX-License-Identifier: MIT
#include "TitleLabel.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <QTextOption>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace {

// Left-aligned whatever the script: the label centres each line itself, on the widest one.
QTextOption LineOption(QTextOption::WrapMode wrap) {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(wrap);
    return option;
}

// The text of a line without the blanks it ends in, which a line leaves undrawn.
QString DrawnPart(const QString& text, const QTextLine& line) {
    QString part = text.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && part.back().isSpace()) {
        part.chop(1);
    }
    return part;
}

// What a line draws, relative to its top-left corner, in whole pixels: its advance and height,
// and whatever reaches past them (an emboldened face, a bearing, an underline below the descent,
// the baseline rounded to a pixel, the rasteriser's smoothing a pixel further).
QRect DrawnBox(const QString& text, const QTextLine& line, const QFontMetricsF& metrics) {
    QRectF box(0, 0, line.naturalTextWidth(), line.height());
    const QRectF ink = metrics.tightBoundingRect(DrawnPart(text, line));
    if (!ink.isEmpty()) {
        box |= ink.translated(0, line.ascent()).adjusted(-1, -1, 1, 1);
    }
    for (const QGlyphRun& run : line.glyphRuns()) {
        if (run.underline()) {
            const QRawFont font = run.rawFont();
            box.setBottom(std::max(box.bottom(), line.ascent() + qCeil(font.underlinePosition()) +
                                                     0.5 + font.lineThickness() / 2 + 1));
        }
    }
    return QRect(QPoint(qFloor(box.left()), qFloor(box.top())),
                 QPoint(qCeil(box.right()) - 1, qCeil(box.bottom()) - 1));
}

} // namespace

TTitleLabel::TTitleLabel(QWidget* parent) : QWidget(parent) {}

int TTitleLabel::OneLineWidth(const QString& text, const QFont& font) {
    QTextLayout line(text, font);
    line.setTextOption(LineOption(QTextOption::NoWrap));
    line.beginLayout();
    QTextLine only = line.createLine();
    line.endLayout();
    return only.isValid() ? qCeil(only.naturalTextWidth()) : 0;
}

void TTitleLabel::LayOut(const QString& text, const QFont& font, int wrapWidth) {
    setFont(font);
    // What a QLabel told assistive technology.
    setAccessibleName(text);
    lines_.clearLayout();
    lines_.setText(text);
    lines_.setFont(font);
    lines_.setTextOption(LineOption(QTextOption::WordWrap));
    lines_.beginLayout();
    for (QTextLine line = lines_.createLine(); line.isValid(); line = lines_.createLine()) {
        line.setLineWidth(wrapWidth);
    }
    lines_.endLayout();

    // The lines follow each other at their own heights; the label holds all that they draw.
    const QFontMetricsF metrics(font);
    std::vector<QRect> boxes;
    std::vector<int> tops;
    int widest = 0;
    QRect all;
    int y = 0;
    for (int i = 0; i < lines_.lineCount(); ++i) {
        const QTextLine line = lines_.lineAt(i);
        boxes.push_back(DrawnBox(text, line, metrics));
        tops.push_back(y);
        widest = std::max(widest, boxes.back().width());
        all |= boxes.back().translated(0, y);
        y += qCeil(line.height());
    }
    drawnLines_.clear();
    for (int i = 0; i < lines_.lineCount(); ++i) {
        const QRect& box = boxes[static_cast<size_t>(i)];
        const QPoint position((widest - box.width()) / 2 - box.left(),
                              tops[static_cast<size_t>(i)] - all.top());
        lines_.lineAt(i).setPosition(position);
        drawnLines_.push_back(box.translated(position));
    }
    resize(widest, all.height());
}

void TTitleLabel::DrawLines(QPainter& painter) const {
    painter.setPen(palette().color(QPalette::WindowText));
    lines_.draw(&painter, QPointF(0, 0));
}

void TTitleLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    DrawLines(painter);
}
