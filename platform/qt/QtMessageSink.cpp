// SPDX-License-Identifier: MIT
#include "QtMessageSink.h"

#include "WindowAttributes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// The window the box is stacked on and blocks: the innermost open dialog, which a new box must
// not hide behind; else the window that raised it while it is shown; else the active window.
QWidget* BoxOwner(QWidget* owner) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (owner != nullptr && owner->isVisible()) {
        return owner->window();
    }
    return QApplication::activeWindow();
}

// The frame the window manager is going to give the box, taken from a shown window of the program
// that has a fixed size like the box (a resizable one has wider edges): the box's own is unknown
// until it is mapped.
QMargins ExpectedFrame() {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->minimumSize() == w->maximumSize() &&
            w->windowHandle() != nullptr && !w->windowHandle()->frameMargins().isNull()) {
            return w->windowHandle()->frameMargins();
        }
    }
    return {};
}

// A message box centred, frame included, on the primary screen, and given the focus.
class ReportBox final : public QMessageBox {
public:
    ReportBox(const QString& caption, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::NoButton, owner) {
        // Paths and program output are never markup.
        setTextFormat(Qt::PlainText);
        KeepModalWindowOnTop(this);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The base gives the box its size and places it over its owner.
        QMessageBox::showEvent(event);
        CentreOnScreen();
        // Taken once the window manager maps it, also when the program was not active.
        activateWindow();
    }

    // The style may still adjust the size once the box is shown.
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible()) {
            CentreOnScreen();
        }
    }

private:
    void CentreOnScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QMargins frame = ExpectedFrame();
        const QSize outer = size().grownBy(frame);
        // The client area's place: what a position means before the first mapping is not settled.
        setGeometry(QRect(QPoint(screen.x() + (screen.width() - outer.width()) / 2 + frame.left(),
                                 screen.y() + (screen.height() - outer.height()) / 2 + frame.top()),
                          size()));
    }
};

} // namespace

void QtMessageSink::ShowErrorMessage(QWidget* owner, const QString& text) {
    ReportBox box(QCoreApplication::translate("QtMessageSink", "エラー"), text, BoxOwner(owner));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("QtMessageSink", "キャンセル"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
}

void QtMessageSink::ShowErrorReport(QWidget* owner, const QString& text) {
    ReportBox box(QStringLiteral("Tessaro"), text, BoxOwner(owner));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}
