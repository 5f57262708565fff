// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "RunSupport.h"
#include "UnitLog.h"
#include "UnitMain.h"

#include <QAction>
#include <QtTest>

// The window manager tells the frame only after the viewer is mapped; its outer size must still
// come out as designed.
class LogViewerFrameTest : public QObject {
    Q_OBJECT

private slots:
    void theOuterSizeIsKeptUnderAWindowManager() {
        SourceFolder src;
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(0);
        w->SetSourceFile(src.Make(QStringLiteral("x.tex")).toStdString());
        w->MenuItemExecute->trigger();
        src.Make(QStringLiteral("x.log"), "log");
        w->MenuItemLog->trigger();

        TLogForm* viewer = w->LogForm;
        QVERIFY(viewer != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QTRY_VERIFY(!viewer->windowHandle()->frameMargins().isNull());
        QTRY_COMPARE(viewer->frameGeometry(), QRect((1024 - 507) / 2, (768 - 153) / 2, 507, 153));
    }
};

QTEST_MAIN(LogViewerFrameTest)
#include "test_log_viewer_frame.moc"
