// SPDX-License-Identifier: MIT
#pragma once

class ShellLauncher;
class MessageSink;
class FileChooser;
class ScreenInfo;

// Everything the windows use to reach outside the program. The program installs the desktop
// implementations; window tests install recording fakes.
struct PlatformServices {
    ShellLauncher* launcher = nullptr;
    MessageSink* messages = nullptr;
    FileChooser* files = nullptr;
    ScreenInfo* screen = nullptr;
};

PlatformServices& Platform();
void SetPlatform(const PlatformServices& services);

// Installs the real desktop implementations; they live until the program ends. Needs the
// application object.
void InstallDesktopPlatform();
