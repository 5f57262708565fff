// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// The colour name of a ring of pixels inset from the image's edge (0: the outermost ring), or
// which pixel breaks it when it is not one colour.
inline QString RingColor(const QImage& image, int inset) {
    const int left = inset;
    const int top = inset;
    const int right = image.width() - 1 - inset;
    const int bottom = image.height() - 1 - inset;
    const QRgb first = image.pixel(left, top);
    QList<QPoint> ring;
    for (int x = left; x <= right; ++x) {
        ring << QPoint(x, top) << QPoint(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        ring << QPoint(left, y) << QPoint(right, y);
    }
    for (const QPoint& p : ring) {
        if (image.pixel(p) != first) {
            return QStringLiteral("%1 with %2 at %3,%4")
                .arg(QColor(first).name(), QColor(image.pixel(p)).name())
                .arg(p.x())
                .arg(p.y());
        }
    }
    return QColor(first).name();
}

inline const QString Black = QStringLiteral("#000000");
