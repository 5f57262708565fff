// SPDX-License-Identifier: MIT
#pragma once

#include <QTextLayout>
#include <QWidget>

class QPainter;

// The button window's title label. Its text is broken into lines once, when it is laid out, and
// drawn in exactly those lines, each centred; the label takes the size of those lines, so what is
// drawn is always what was measured. A plain widget: it measures and draws all by itself, and a
// QLabel would only add the start-up cost of its own text handling and frame.
class TTitleLabel final : public QWidget {
    Q_OBJECT

public:
    explicit TTitleLabel(QWidget* parent);

    // The width of the text in the font, unbroken on one line.
    static int OneLineWidth(const QString& text, const QFont& font);

    // Takes the text and the font, breaks the text into lines no wider than wrapWidth wherever
    // the platform's line breaking allows (a part that allows no break stays whole, and wider),
    // and sizes the label to the widest line by the height of all lines.
    void LayOut(const QString& text, const QFont& font, int wrapWidth);

    // Draws the lines where they belong in the label, in its text colour.
    void DrawLines(QPainter& painter) const;
    // What each line draws, in the label's coordinates.
    const QList<QRect>& DrawnLines() const { return drawnLines_; }
    // The text laid out last.
    QString Text() const { return lines_.text(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextLayout lines_;
    QList<QRect> drawnLines_;
};
