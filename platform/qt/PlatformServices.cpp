// SPDX-License-Identifier: MIT
#include "PlatformServices.h"

#include "DesktopShellLauncher.h"
#include "QtFileChooser.h"
#include "QtMessageSink.h"
#include "QtScreenInfo.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {
PlatformServices services;
} // namespace

PlatformServices& Platform() {
    return services;
}

void SetPlatform(const PlatformServices& replacement) {
    services = replacement;
}

void InstallDesktopPlatform() {
    static DesktopShellLauncher launcher;
    static QtMessageSink messages;
    static QtFileChooser files;
    static QtScreenInfo screen;
    services = PlatformServices{&launcher, &messages, &files, &screen};
    // Outcomes of launched programs are handed over on this thread as they arrive; the notifier
    // goes with the application object.
    if (launcher.OutcomeDescriptor() >= 0) {
        auto* outcomes = new QSocketNotifier(static_cast<qintptr>(launcher.OutcomeDescriptor()),
                                             QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(outcomes, &QSocketNotifier::activated, [] { launcher.DeliverOutcomes(); });
    }
}
