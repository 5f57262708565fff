// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;

// A one-line edit with its caption label; the label is greyed together with the edit.
class TLabeledEdit : public QLineEdit {
    Q_OBJECT

public:
    // The label is a sibling of the edit, placed by the parent's layout.
    TLabeledEdit(const QString& caption, QWidget* parent);

    QLabel* EditLabel;

protected:
    void changeEvent(QEvent* event) override;
};

// Gives a settings dialog its common frame: fixed client size, interface font, modal, owned by
// the window that opens it.
void SetUpSettingsDialog(QWidget* dialog, const QString& caption, QSize clientSize);

// Centres the dialog, frame included, on the primary screen. The frame is taken to match the
// owner's, as the dialog's own is unknown before it is first shown.
void CentreOnScreen(QWidget* dialog, const QWidget* owner);

// The OK (default) and Cancel buttons, right-aligned, accepting and rejecting the dialog.
QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel);
