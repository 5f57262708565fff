// SPDX-License-Identifier: MIT
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>

// A request to end the program reaches it in the event loop, and the signal leaves the code it
// interrupted as it was.
class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void aSignalAsksTheEventLoopAndLeavesErrnoAlone() {
        int requests = 0;
        OnTerminationRequest([&requests] { ++requests; });
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_COMPARE(requests, 1);

        // The handler's write fails once its socket takes nothing more (EPIPE, its signal
        // ignored): the interrupted code must still find its own errno.
        const auto notifiers = QCoreApplication::instance()->findChildren<QSocketNotifier*>();
        QVERIFY(!notifiers.isEmpty());
        QCOMPARE(::shutdown(static_cast<int>(notifiers.back()->socket()), SHUT_RD), 0);
        const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
        errno = EDOM;
        const int raised = ::raise(SIGTERM);
        const int after = errno;
        std::signal(SIGPIPE, oldPipeAction);
        QCOMPARE(raised, 0);
        QCOMPARE(after, EDOM);
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "test_termination_signals.moc"
