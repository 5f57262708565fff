// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// Settings text with sections 0 onwards at the given positions; the window numbered `hidden` is
// stored hidden.
inline QString Positions(const QList<QPoint>& points, int hidden = -1) {
    QString text;
    for (int n = 0; n < points.size(); ++n) {
        text += QStringLiteral("[%1]\nLeft=%2\nTop=%3\nVisible=%4\n")
                    .arg(n)
                    .arg(points.at(n).x())
                    .arg(points.at(n).y())
                    .arg(n == hidden ? 0 : 1);
    }
    return text;
}
