// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "ShownLog.h"
#include "UnitLog.h"
#include "UnitMain.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

// What the process's open descriptors refer to.
QStringList OpenDescriptorTargets() {
    QStringList targets;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
        targets << fd.symLinkTarget();
    }
    return targets;
}

int OpenDescriptors() {
    return static_cast<int>(OpenDescriptorTargets().size());
}

// Lowers the soft limit of open descriptors for the lifetime of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = limit;
        applied_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool Applied() const { return applied_; }

private:
    rlimit old_{};
    bool applied_ = false;
};

// The toolkit paints large areas in pieces on its global thread pool, which starts threads as
// the cores and the timing of the pieces have it (up to one a core) and ends them after half a
// minute idle; each holds a wake-up descriptor of its own. Pinned for the lifetime of the object
// to one thread that stays, the pool holds the same descriptors at every count.
class PinnedThreadPool {
public:
    PinnedThreadPool()
        : maxThreads_(QThreadPool::globalInstance()->maxThreadCount()),
          expiry_(QThreadPool::globalInstance()->expiryTimeout()) {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setExpiryTimeout(-1);
        pool->setMaxThreadCount(1);
        // Its thread runs a task once it has its wake-up descriptor; the pool may have none yet.
        const auto ran = std::make_shared<QSemaphore>();
        pool->start([ran] { ran->release(); });
        started_ = ran->tryAcquire(1, 20000);
    }
    ~PinnedThreadPool() {
        QThreadPool::globalInstance()->setMaxThreadCount(maxThreads_);
        QThreadPool::globalInstance()->setExpiryTimeout(expiry_);
    }
    PinnedThreadPool(const PinnedThreadPool&) = delete;
    PinnedThreadPool& operator=(const PinnedThreadPool&) = delete;

    bool Started() const { return started_; }

private:
    int maxThreads_;
    int expiry_;
    bool started_ = false;
};

// The main window with a source file whose log exists, read to its end by each viewer.
struct LogSetup {
    LogSetup() {
        QVERIFY(QDir(program.Folder()).mkpath(QStringLiteral("w")));
        QFile log(program.Folder() + QStringLiteral("/w/x.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("! Undefined control sequence.\nl.3 \\foo\n");
        log.close();
        MainForm->SetSourceFile((program.Folder() + QStringLiteral("/w/x.tex")).toStdString());
    }

    // Opens a viewer of the log as the menu item does; null when it could not be shown.
    TLogForm* View() {
        MainForm->MenuItemLogClick();
        TLogForm* viewer = MainForm->LogForm;
        return viewer != nullptr && viewer->isVisible() && WaitUntilRead(viewer) ? viewer : nullptr;
    }

    ProgramFixture program;
};

// Waits until a closed viewer is gone.
bool Gone(TLogForm* viewer) {
    const QPointer<TLogForm> guard(viewer);
    return QTest::qWaitFor([&guard] { return guard.isNull(); }, 20000);
}

} // namespace

// A closed log viewer keeps no file open, so a long session never runs out of descriptors; when
// they run out all the same, the report says so and the windows go on.
class LogDescriptorsTest : public QObject {
    Q_OBJECT

private slots:
    // No view keeps the log open, and the views leave no descriptor behind: the count after the
    // last is the count after the first, which has set up what the toolkit keeps for later views.
    void aClosedViewerHoldsNoFile() {
        LogSetup s;
        const PinnedThreadPool pool;
        QVERIFY(pool.Started());
        const QString log = s.program.Folder() + QStringLiteral("/w/x.log");
        int afterFirst = 0;
        for (int view = 0; view < 1000; ++view) {
            TLogForm* viewer = s.View();
            QVERIFY2(viewer != nullptr, qPrintable(QString::number(view)));
            QVERIFY(OpenDescriptorTargets().contains(log));
            QVERIFY(viewer->close());
            QVERIFY(Gone(viewer));
            QVERIFY(MainForm->LogForm == nullptr);
            QVERIFY(!OpenDescriptorTargets().contains(log));
            if (view == 0) {
                afterFirst = OpenDescriptors();
            }
        }
        QCOMPARE(OpenDescriptors(), afterFirst);
        QVERIFY(s.program.platform.messages.errorReports.isEmpty());
    }

    void runningOutOfDescriptorsIsReportedAndTheWindowsGoOn() {
#ifdef __SANITIZE_ADDRESS__
        // Their checks of memory open a pipe of their own, which fails here, and they then take
        // every object for an invalid one.
        QSKIP("the sanitizers need descriptors of their own");
#endif
        LogSetup s;
        // A thread the pool started once the descriptors are used up could not wake up.
        const PinnedThreadPool pool;
        QVERIFY(pool.Started());
        DescriptorLimit limit(static_cast<rlim_t>(OpenDescriptors() + 6));
        QVERIFY(limit.Applied());
        // Many more views than the limit, each closed: none fails.
        for (int view = 0; view < 50; ++view) {
            TLogForm* viewer = s.View();
            QVERIFY2(viewer != nullptr, qPrintable(QString::number(view)));
            QVERIFY(viewer->close());
            QVERIFY(Gone(viewer));
        }
        QVERIFY(s.program.platform.messages.errorReports.isEmpty());

        // Viewers kept open use the descriptors up.
        std::vector<TLogForm*> open;
        while (s.program.platform.messages.errorReports.isEmpty() && open.size() < 10) {
            if (TLogForm* viewer = s.View()) {
                open.push_back(viewer);
            }
        }
        const QString log = s.program.Folder() + QStringLiteral("/w/x.log");
        QCOMPARE(
            s.program.platform.messages.errorReports,
            QStringList{QStringLiteral("ファイル %1 は開けません (開いているファイルが多すぎます)")
                            .arg(log)});

        for (TLogForm* viewer : open) {
            QVERIFY(viewer->close());
            QVERIFY(Gone(viewer));
        }
        QVERIFY(s.View() != nullptr);
        MainForm->SubForms.Items(1)->move(600, 300);
        QVERIFY(MainForm->close());
        QVERIFY(s.program.SettingsText().contains(QStringLiteral("[2]\n")));
        QCOMPARE(s.program.platform.messages.errorReports.size(), 1);
    }
};

QTEST_MAIN(LogDescriptorsTest)
#include "test_log_descriptors.moc"
