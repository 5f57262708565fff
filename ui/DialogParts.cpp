// SPDX-License-Identifier: MIT
#include "DialogParts.h"

#include "InterfaceFont.h"
#include "PlatformServices.h"
#include "ScreenInfo.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Builds the parts that settings dialogs share; CentreOnScreen reads the dialog's size, so
// SetUpSettingsDialog has to fix it first.
TLabeledEdit::TLabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), EditLabel(new QLabel(caption, parent)) {
    // Otherwise Qt guesses the format and could render a caption containing tags as rich text.
    EditLabel->setTextFormat(Qt::PlainText);
    EditLabel->setBuddy(this);
}

void TLabeledEdit::changeEvent(QEvent* event) {
    // Also arrives when a parent widget is enabled or disabled.
    if (event->type() == QEvent::EnabledChange) {
        EditLabel->setEnabled(isEnabled());
    }
    QLineEdit::changeEvent(event);
}

void SetUpSettingsDialog(QWidget* dialog, const QString& caption, QSize clientSize) {
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFont(InterfaceFont());
    dialog->setFixedSize(clientSize);
}

void CentreOnScreen(QWidget* dialog, const QWidget* owner) {
    const QSize frame = owner->frameGeometry().size() - owner->size();
    const QSize outer = dialog->size() + frame;
    const QRect screen = Platform().screen->DialogScreen();
    // move() positions the frame's corner, hence the outer size: 400 wide plus 10 of frame on a
    // 1280 screen starting at 0 gives (1280 - 410) / 2 = 435.
    dialog->move(screen.x() + (screen.width() - outer.width()) / 2,
                 screen.y() + (screen.height() - outer.height()) / 2);
}

QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Has no parent yet: the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
