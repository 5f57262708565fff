#include "UnitStd.h"

#include <QDialog>
#include <QPainter>
#include <QPen>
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
    QPainter canvas(this);
    canvas.setPen(QPen(Active ? QColor(Qt::black) : palette().color(QPalette::Window), 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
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
