// SPDX-License-Identifier: MIT
#include "UnitStd.h"

#include <QDialog>
#include <QPainter>
#include <QRegion>

namespace {

// Dialogs and message boxes are opened from a window and leave it framed, and so does any
// modal window.
bool TakesActiveFrame(const QWidget* window) {
    return window != nullptr && !window->isModal() &&
           qobject_cast<const QDialog*>(window) == nullptr;
}

} // namespace

void TStdForm::FormActivate() {
    Active = true;
    DrawActiveFrame();
}

void TStdForm::FormDeactivate() {
    Active = false;
    DrawActiveFrame();
}

void TStdForm::paintEvent(QPaintEvent* /*event*/) {
    FormPaint();
    PaintRunMark();
}

void TStdForm::FormPaint() {
    // The ring is filled side by side rather than stroked: a one-pixel pen at a scale other than 1
    // leaves a notch at a corner. The right and bottom sides reach one pixel past the client area,
    // which the painter cuts off, so that they cover its last row and column of the window
    // system's own pixels also where the scaled size is rounded up.
    QPainter canvas(this);
    const QColor colour = Active ? QColor(Qt::black) : palette().color(QPalette::Window);
    const int w = width();
    const int h = height();
    canvas.fillRect(QRect(0, 0, w, 1), colour);
    canvas.fillRect(QRect(0, h - 1, w, 2), colour);
    canvas.fillRect(QRect(0, 0, 1, h), colour);
    canvas.fillRect(QRect(w - 1, 0, 2, h), colour);
}

void TStdForm::DrawActiveFrame() {
    // Qt draws only while painting: the outermost ring is repainted at once, FormPaint draws it.
    const QRect client = rect();
    repaint(QRegion(client).subtracted(QRegion(client.adjusted(1, 1, -1, -1))));
}

void MoveActiveFrame(QWidget* focused) {
    if (!TakesActiveFrame(focused)) {
        return;
    }
    // The window left for another application keeps its frame, and coming back to a different
    // window brings it no second deactivation: the frame is taken from whichever window holds it.
    for (int i = 0; i < StdForms->Count(); ++i) {
        TStdForm* form = StdForms->Items(i);
        if (form != focused && form->Active) {
            form->FormDeactivate();
        }
    }
    if (auto* form = qobject_cast<TStdForm*>(focused); form != nullptr && !form->Active) {
        form->FormActivate();
    }
}
