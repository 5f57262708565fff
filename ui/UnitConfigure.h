// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLabeledEdit;
class TStdForm;

// The per-window settings dialog: edits the title, program, parameter pattern and log settings
// of the button window that opened it, and applies them to that window on OK only.
class TConfigForm : public QDialog {
    Q_OBJECT

public:
    // Owned by the window it edits; filled from that window's state.
    explicit TConfigForm(TStdForm* owner);

    void done(int result) override;

    TLabeledEdit* LabeledEditTitle = nullptr;
    TLabeledEdit* LabeledEditExecPath = nullptr;
    QPushButton* SetPathBtn = nullptr;
    TLabeledEdit* LabeledEditOption = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBoxEnableLog = nullptr;
    QLabel* Label1 = nullptr;
    TLabeledEdit* LabeledEditLogExt = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

public slots:
    void CheckBoxEnableLogClick();
    void SetPathBtnClick();

private:
    void BuildDesign();
    void FormCreate();
    // Applies the edits to the owner window when the dialog closes with OK.
    void FormClose(int result);

    TStdForm* owner_;
};
