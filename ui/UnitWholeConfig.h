// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QTabWidget;
class QWidget;
class TLabeledEdit;
class TStdForm;

// The program-wide settings dialog. Window visibility, colour scheme and stay-on-top apply at
// once and stay when it is cancelled; the terminal setting is stored on OK only.
class TWholeConfigForm : public QDialog {
    Q_OBJECT

public:
    // Owned by the window whose menu opened it; filled from the main window's state.
    explicit TWholeConfigForm(TStdForm* owner);

    void done(int result) override;

    // The mail link as handed to the desktop opener: a valid URL with the non-ASCII and unsafe
    // parts percent-encoded.
    static QString MailUrl();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetConfig1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* WindowCheckListBox = nullptr;
    TLabeledEdit* LabeledEditShell = nullptr;
    // The editor command that opens a log's source at its line.
    TLabeledEdit* LabeledEditEditor = nullptr;
    QWidget* TabSheetConfig2 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QListWidget* ColorListBox = nullptr;
    QCheckBox* ChkboxStayOnTop = nullptr;
    QWidget* TabSheetVersion = nullptr;
    QFrame* PanelVersion = nullptr;
    QLabel* LabelProduct = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelCredit = nullptr;
    QLabel* LabelHP = nullptr;
    QLabel* LabelMail = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Paints one colour-list item: the scheme's sample and its name.
    void ColorListBoxDrawItem(QPainter* canvas, const QStyleOptionViewItem& option, int index);

public slots:
    void WindowCheckListBoxClickCheck();
    void ColorListBoxClick();
    void ColorListBoxKeyPress();
    void ChkboxStayOnTopClick();
    void LabelHPClick();
    void LabelMailClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDesign();
    QWidget* BuildBasicPage();
    QWidget* BuildDisplayPage();
    QWidget* BuildVersionPage();
    void FormCreate();
    // Stores the terminal on OK; returns false when that write failed and the dialog stays.
    bool FormClose(int result);
    void ApplySelectedColor();
};
