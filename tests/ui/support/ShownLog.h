// SPDX-License-Identifier: MIT
#pragma once

#include "LogDocument.h"
#include "LogView.h"
#include "UnitLog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QString>
#include <QTest>
#include <QTreeWidget>

// The viewer's child widget of that object name, found as Qt's own tests find a window's parts.
template <typename Widget> Widget* ViewerPart(const TLogForm* viewer, const char* name) {
    auto* part = viewer->findChild<Widget*>(QString::fromLatin1(name));
    if (part == nullptr) {
        qFatal("the log viewer has no %s", name);
    }
    return part;
}

inline TLogView* ViewerText(const TLogForm* viewer) {
    return ViewerPart<TLogView>(viewer, "Memo1");
}
inline QStatusBar* ViewerStatusBar(const TLogForm* viewer) {
    return ViewerPart<QStatusBar>(viewer, "StatusBar1");
}
inline QLineEdit* ViewerFindEdit(const TLogForm* viewer) {
    return ViewerPart<QLineEdit>(viewer, "FindEdit");
}
inline QTreeWidget* ViewerEntryTree(const TLogForm* viewer) {
    return ViewerPart<QTreeWidget>(viewer, "Tree");
}
inline QCheckBox* ViewerErrorKind(const TLogForm* viewer) {
    return ViewerPart<QCheckBox>(viewer, "ErrorKind");
}

// Waits until the viewer's file is read to its end (or found changed); whether it was.
inline bool WaitUntilRead(TLogForm* viewer) {
    return QTest::qWaitFor(
        [viewer] {
            return viewer->ShownDocument() != nullptr && !viewer->ShownDocument()->IsIndexing();
        },
        20000);
}

// The text the viewer shows, once its file is read: its lines, each ended by "\n" but the last.
inline QString ShownText(TLogForm* viewer) {
    if (!WaitUntilRead(viewer)) {
        return QStringLiteral("<still reading>");
    }
    QStringList lines;
    for (std::uint64_t line = 0; line < viewer->ShownDocument()->LineCount(); ++line) {
        lines << viewer->ShownDocument()->LineText(line);
    }
    return lines.join(u'\n');
}
