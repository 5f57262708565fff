// SPDX-License-Identifier: MIT
// The floor for start-up: a minimal Qt program that shows six empty 115 x 50 windows of the kind
// Tessaro shows (ordinary top-level windows, which no window manager hides) and
// quits as soon as all of them are on the screen.
#include "WindowsShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget first(nullptr, Qt::Window);
    for (int i = 0; i < 6; ++i) {
        // The others are owned by the first, as Tessaro's secondary windows by its main window.
        QWidget* window = i == 0 ? &first : new QWidget(&first, Qt::Window);
        window->resize(115, 50);
        window->move(100, 100 + 80 * i);
        window->show();
    }
    CallWhenWindowsShown([] { QCoreApplication::quit(); });
    return QApplication::exec();
}
