#include "PlatformServices.h"

#include "DesktopShellLauncher.h"
#include "QtFileChooser.h"
#include "QtMessageSink.h"
#include "QtScreenInfo.h"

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
}
