// SPDX-License-Identifier: MIT
#pragma once

#include "LogDocument.h"
#include "UnitLog.h"

#include <QString>
#include <QTest>

// Waits until the viewer's file is read to its end (or found changed); whether it was.
inline bool WaitUntilRead(TLogForm* viewer) {
    return QTest::qWaitFor(
        [viewer] { return viewer->Document != nullptr && !viewer->Document->IsIndexing(); }, 20000);
}

// The text the viewer shows, once its file is read: its lines, each ended by "\n" but the last.
inline QString ShownText(TLogForm* viewer) {
    if (!WaitUntilRead(viewer)) {
        return QStringLiteral("<still reading>");
    }
    QStringList lines;
    for (std::uint64_t line = 0; line < viewer->Document->LineCount(); ++line) {
        lines << viewer->Document->LineText(line);
    }
    return lines.join(u'\n');
}
