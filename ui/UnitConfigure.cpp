// SPDX-License-Identifier: MIT
#include "UnitConfigure.h"

#include "DialogParts.h"
#include "FileChooser.h"
#include "PlatformServices.h"
#include "ProgramLookup.h"
#include "UnitStd.h"
#include "Utf8.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <optional>
#include <string>

namespace {

// Programs on Linux carry no extension, so the program entry shows every file; shell scripts
// take the place of batch files.
QString ProgramFilter() {
    // The free function borrows the dialog's tr() so that the text is looked up in the dialog's
    // translation context. ";;" separates the filter entries, and the first and last both match
    // every file.
    return TConfigForm::tr("実行ファイル (*);;バッチファイル (*.sh);;すべてのファイル (*)");
}

// Where to browse for the program: a bare name (the default "platex") where PATH finds it, so
// that the chooser opens in that folder; anything else as it is.
QString ProgramToBrowse(const QString& program) {
    // For example, "platex" is looked up and may become "/usr/bin/platex", while "./run.sh" and
    // "/opt/tex/platex" contain a slash and skip the lookup, as does an empty entry.
    if (!program.isEmpty() && !program.contains(u'/')) {
        if (const std::optional<std::string> found = FindOnPath(ToUtf8(program))) {
            return FromUtf8(*found);
        }
    }
    // A bare name that PATH does not hold also ends here, unchanged.
    return program;
}

QFrame* NewGroup(QWidget* parent) {
    auto* group = new QFrame(parent);
    group->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return group;
}

QVBoxLayout* NewGroupLayout(QFrame* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(3);
    return layout;
}

} // namespace

// The order matters: BuildDesign creates the widgets that FormCreate then fills from the owner.
// The owner is also the Qt parent and is dereferenced without a check, so it must not be null.
TConfigForm::TConfigForm(TStdForm* owner) : QDialog(owner, Qt::Tool), owner_(owner) {
    BuildDesign();
    FormCreate();
    CentreOnScreen(this, owner);
}

void TConfigForm::BuildDesign() {
    SetUpSettingsDialog(this, tr("設定"), QSize(257, 347));

    QFrame* titleGroup = NewGroup(this);
    LabeledEditTitle = new TLabeledEdit(tr("タイトル"), titleGroup);
    QVBoxLayout* titleLayout = NewGroupLayout(titleGroup);
    // The caption is a widget separate from its edit field, so each has to be placed in the
    // layout.
    titleLayout->addWidget(LabeledEditTitle->EditLabel);
    titleLayout->addWidget(LabeledEditTitle);

    QFrame* programGroup = NewGroup(this);
    LabeledEditExecPath = new TLabeledEdit(tr("実行ファイル"), programGroup);
    SetPathBtn = new QPushButton(QStringLiteral("..."), programGroup);
    SetPathBtn->setFixedSize(24, 24);
    LabeledEditOption = new TLabeledEdit(tr("実行時引数　( %F=ソースファイル名 )"), programGroup);
    Memo1 = new QPlainTextEdit(programGroup);
    Memo1->setReadOnly(true);
    // A tab stop: read-only, but with a caret the keys move, so that the focus can be seen.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The read-only legend takes the window's background colour in place of an entry field's, so
    // that it reads as part of the dialog.
    QPalette legendColors = Memo1->palette();
    legendColors.setColor(QPalette::Base, legendColors.color(QPalette::Window));
    Memo1->setPalette(legendColors);
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(tr("%F = ソースファイル名\n"
                           "%B = %Fの拡張子を除いた部分\n"
                           "%E = 拡張子\n"
                           "    ( %F = %B . %E )"));
    // Room for the legend's four lines, plus the document margin of 2 above and below and 2 to
    // spare: a line spacing of 15 gives 66. With both scroll bars off, a fifth line of text would
    // be cut off unless the 4 grows with it.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 4 + 6);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    pathRow->addWidget(LabeledEditExecPath);
    pathRow->addWidget(SetPathBtn);
    QVBoxLayout* programLayout = NewGroupLayout(programGroup);
    programLayout->addWidget(LabeledEditExecPath->EditLabel);
    programLayout->addLayout(pathRow);
    programLayout->addSpacing(4);
    programLayout->addWidget(LabeledEditOption->EditLabel);
    programLayout->addWidget(LabeledEditOption);
    programLayout->addWidget(Memo1);

    QFrame* logGroup = NewGroup(this);
    CheckBoxEnableLog = new QCheckBox(tr("ログファイル閲覧"), logGroup);
    Label1 = new QLabel(tr("拡張子："), logGroup);
    LabeledEditLogExt = new TLabeledEdit(QStringLiteral("filename ."), logGroup);
    QFont bold = LabeledEditLogExt->EditLabel->font();
    bold.setBold(true);
    LabeledEditLogExt->EditLabel->setFont(bold);
    auto* extensionRow = new QHBoxLayout;
    extensionRow->setSpacing(4);
    // Indents the extension row beneath the check box it depends on.
    extensionRow->addSpacing(16);
    extensionRow->addWidget(Label1);
    extensionRow->addWidget(LabeledEditLogExt->EditLabel);
    extensionRow->addWidget(LabeledEditLogExt);
    QVBoxLayout* logLayout = NewGroupLayout(logGroup);
    logLayout->addWidget(CheckBoxEnableLog);
    logLayout->addLayout(extensionRow);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    QHBoxLayout* buttonRow = NewOkCancelRow(this, ButtonOK, ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(titleGroup);
    layout->addWidget(programGroup);
    layout->addWidget(logGroup);
    // Takes up spare height, so that the groups stay together at the top and the buttons at the
    // bottom.
    layout->addStretch();
    layout->addLayout(buttonRow);

    // Each call places its second widget after its first, so the calls form one chain and must
    // stay in sequence. The chain differs from the layout: the option field, the check box and the
    // legend come after Cancel.
    setTabOrder(LabeledEditTitle, LabeledEditExecPath);
    setTabOrder(LabeledEditExecPath, LabeledEditLogExt);
    setTabOrder(LabeledEditLogExt, SetPathBtn);
    setTabOrder(SetPathBtn, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    setTabOrder(ButtonCancel, LabeledEditOption);
    setTabOrder(LabeledEditOption, CheckBoxEnableLog);
    setTabOrder(CheckBoxEnableLog, Memo1);

    connect(SetPathBtn, &QPushButton::clicked, this, &TConfigForm::SetPathBtnClick);
    // toggled also fires when code changes the box, not just on a user's click.
    connect(CheckBoxEnableLog, &QCheckBox::toggled, this, &TConfigForm::CheckBoxEnableLogClick);
}

void TConfigForm::FormCreate() {
    LabeledEditTitle->setText(owner_->Title);
    LabeledEditExecPath->setText(owner_->Executable);
    LabeledEditOption->setText(owner_->ExecOption);
    LabeledEditLogExt->setText(owner_->LogExt);
    CheckBoxEnableLog->setChecked(owner_->EnableLog);
    // Needed although toggled is connected: a new check box is unchecked, so setting it to false
    // emits nothing and the extension field would stay enabled.
    CheckBoxEnableLogClick();
    LabeledEditTitle->setFocus();
}

void TConfigForm::CheckBoxEnableLogClick() {
    // Disabling keeps the text, so the extension is still handed to the owner on OK even with the
    // log switched off.
    LabeledEditLogExt->setEnabled(CheckBoxEnableLog->isChecked());
}

void TConfigForm::SetPathBtnClick() {
    FileChoice choice;
    choice.title = tr("開く");
    choice.filter = ProgramFilter();
    choice.presetName = ProgramToBrowse(LabeledEditExecPath->text());
    // A name that names no file would break the next run.
    choice.mustExist = true;
    // No path comes back when nothing was chosen, and the field then keeps its text. A chosen path
    // changes only the field; the owner gets it on OK.
    if (const auto path = Platform().files->ChooseFile(this, choice)) {
        LabeledEditExecPath->setText(*path);
    }
}

// OK, Cancel, Escape and the close button all end in done() in a QDialog, which makes it the one
// place to apply the edits. They are applied before the base class hides the dialog and signals
// that it has finished.
void TConfigForm::done(int result) {
    FormClose(result);
    QDialog::done(result);
}

void TConfigForm::FormClose(int result) {
    if (result != QDialog::Accepted) {
        return;
    }
    // FormCreate reads the owner's fields directly, but changes go back through its setters. All
    // five are called, whether or not the value was edited, and the text is passed as typed, even
    // when empty.
    owner_->SetTitle(LabeledEditTitle->text());
    owner_->SetExecutable(LabeledEditExecPath->text());
    owner_->SetExecOption(LabeledEditOption->text());
    owner_->SetLogExt(LabeledEditLogExt->text());
    owner_->SetEnableLog(CheckBoxEnableLog->isChecked());
}
