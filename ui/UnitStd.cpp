// SPDX-License-Identifier: MIT
#include "UnitStd.h"

#include "ColorSchemes.h"
#include "CommandPattern.h"
#include "DeviceGeometry.h"
#include "IniFile.h"
#include "InterfaceFont.h"
#include "Monitors.h"
#include "PlatformServices.h"
#include "Reports.h"
#include "RunMark.h"
#include "SchemeColor.h"
#include "ScreenInfo.h"
#include "UnitConfigure.h"
#include "UnitLog.h"
#include "UnitMain.h"
#include "UnitWholeConfig.h"
#include "Utf8.h"
#include "WindowAttributes.h"
#include "WindowCaption.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <vector>

TStdFormList* StdForms = nullptr;
TIniFile* IniFile = nullptr;

namespace {

constexpr int ClientWidth = 115;
constexpr int ClientHeight = 50;
const char* const DefaultExecOption = "\"%F\"";

// Mapped and framed by the window system, which has then given the window its place.
bool IsMapped(const QWidget* window) {
    return window->windowHandle() != nullptr && window->windowHandle()->isExposed() &&
           IsFramed(window);
}

// Runs a dialog the window owns until it returns, then destroys it; the guard covers a dialog
// already destroyed with its owner while it ran.
void ShowSettingsDialog(QDialog* dialog) {
    const QPointer<QDialog> guard(dialog);
    KeepModalWindowOnTop(dialog);
    dialog->exec();
    delete guard;
}

} // namespace

TStdForm::TStdForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    BuildDesign();
}

TStdForm::TStdForm(QWidget* owner, int index, int defaultLeft, int defaultTop) : TStdForm(owner) {
    Setup(index, defaultLeft, defaultTop);
}

TStdForm::~TStdForm() {
    // While the window is whole, so that each viewer's end may still clear LogForm.
    qDeleteAll(findChildren<TLogForm*>(Qt::FindDirectChildrenOnly));
}

void TStdForm::BuildDesign() {
    setFixedSize(ClientWidth, ClientHeight);
    setFont(InterfaceFont());
    setAutoFillBackground(true);
    SetBackgroundColor(palette().color(QPalette::Dark));

    TitleLabel = new TTitleLabel(this);

    // The items are the window's own; the menu that shows them is made by PopupMenu1.
    const auto item = [this](const QString& caption, void (TStdForm::*handler)()) {
        auto* action = new QAction(caption, this);
        if (handler != nullptr) {
            connect(action, &QAction::triggered, this, handler);
        }
        menuItems_.push_back(action);
        return action;
    };
    const auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        menuItems_.push_back(action);
        return action;
    };
    MenuItemExecute = item(tr("実行(&E)"), &TStdForm::MenuItemExecuteClick);
    MenuItemOpen = item(tr("開く(&O)..."), &TStdForm::MenuItemOpenClick);
    N1 = separator();
    MenuItemFolder1 = item(tr("フォルダ(&F)..."), &TStdForm::MenuItemFolder1Click);
    MenuItemShell = item(tr("コマンドシェル(&S)..."), &TStdForm::MenuItemShellClick);
    MenuItemSpace1 = separator();
    MenuItemLog = item(tr("ログ(&L)..."), &TStdForm::MenuItemLogClick);
    MenuItemSpace2 = separator();
    MenuItemConfigure = item(tr("このウインドウの設定(&C)..."), &TStdForm::MenuItemConfigureClick);
    MenuItemWholeConfig =
        item(tr("プログラム全体の設定(&A)..."), &TStdForm::MenuItemWholeConfigClick);
    MenuItemSpace3 = separator();
    Exit1 = item(tr("終了(&X)"), &TStdForm::Exit1Click);

    MenuItemExecute->setEnabled(false);
    MenuItemFolder1->setEnabled(false);
    MenuItemShell->setEnabled(false);
    MenuItemLog->setEnabled(false);
}

QMenu* TStdForm::PopupMenu1() {
    // Most runs never open a window's menu: it is made at its first use.
    if (popupMenu_ == nullptr) {
        popupMenu_ = new QMenu(this);
        popupMenu_->addActions(menuItems_);
    }
    popupMenu_->setDefaultAction(SourceFile.empty() ? MenuItemOpen : MenuItemExecute);
    return popupMenu_;
}

void TStdForm::Setup(int index, int defaultLeft, int defaultTop) {
    Index = index;
    LogForm = nullptr;
    LoadSettings(defaultLeft, defaultTop);
    StdForms->Add(this);
    setAcceptDrops(true);
    // The drop hint matters most while the user drags from another application.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    UpdateTooltips();
    SettleWhenShown();
}

void TStdForm::LoadSettings(int defaultLeft, int defaultTop) {
    // One read of the file for the whole section.
    const TIniSection s = IniFile->ReadSection(std::to_string(Index));
    SetTitle(FromUtf8(s.ReadString("FormTitle", "LATEX")));
    Executable = FromUtf8(s.ReadString("Executable", "platex"));
    ExecOption = FromUtf8(s.ReadString("ExecOption", DefaultExecOption));
    LogExt = FromUtf8(s.ReadString("LogExt", "log"));
    EnableLog = s.ReadBool("EnableLog", true);
    const int left = s.ReadInteger("Left", defaultLeft);
    const int top = s.ReadInteger("Top", defaultTop);

    loadedPlace_ = QPoint(left, top);
    storedPosition_ = StoredPosition{left, top, true};
    PlaceStoredPosition();
    SnapBeforeShowing();
    const bool visible = s.ReadBool("Visible", true);
    setVisible(visible);
    // What the file holds, as this window would write it back: a value the window keeps as it
    // was read is not written again, even where the file spells it otherwise.
    storedSection_ = SectionValues(visible, left, top);
}

void TStdForm::PlaceStoredPosition() {
    if (!storedPosition_) {
        return;
    }
    const auto [left, top, fromFile] = *storedPosition_;
    const std::vector<Monitor> monitors = Platform().screen->Monitors();
    const QRect outer = OuterRect();
    const int width = outer.width();
    if (PositionFitsSomeMonitor(left, top, width, monitors)) {
        Point place{left, top};
        if (fromFile && DesktopScaled() && FrameKnown()) {
            // The file may have been written at another scale, where the windows had other
            // sizes: those loaded before this one keep it off them, its column or row keeps it in
            // line, and its monitor keeps it on.
            std::vector<Rect> placed;
            std::vector<Point> stored;
            for (int i = 0; i < StdForms->Count(); ++i) {
                if (const TStdForm* window = StdForms->Items(i); window != this) {
                    const QRect r = window->PlacedOuterRect();
                    placed.push_back({r.x(), r.y(), r.width(), r.height()});
                    stored.push_back({window->loadedPlace_.x(), window->loadedPlace_.y()});
                }
            }
            const Point start =
                StartInItsLine({left, top, outer.width(), outer.height()}, stored, placed);
            place = KeptApart({start.x, start.y, outer.width(), outer.height()}, placed, monitors);
        }
        // Where the place cannot be exact before the window is framed, it is placed again then.
        if (!MoveOuter(QPoint(place.x, place.y))) {
            return;
        }
    } else if (IsMapped(this)) {
        // Each stored coordinate that passes with the other one where the window system put the
        // window; never both, which together lie on no monitor.
        const int newLeft =
            PositionFitsSomeMonitor(left, outer.y(), width, monitors) ? left : outer.x();
        const int newTop = PositionFitsSomeMonitor(newLeft, top, width, monitors) ? top : outer.y();
        MoveOuter(QPoint(newLeft, newTop));
    } else {
        return;
    }
    storedPosition_.reset();
}

QRect TStdForm::OuterRect() const {
    return DeviceOuterRect(this, MainForm != nullptr ? DeviceFrameMargins(MainForm) : QMargins());
}

QRect TStdForm::PlacedOuterRect() const {
    QRect outer = OuterRect();
    if (storedPosition_ && !storedPosition_->fromFile) {
        outer.moveTopLeft(QPoint(storedPosition_->left, storedPosition_->top));
    }
    return outer;
}

bool TStdForm::FrameKnown() const {
    return IsFramed(this) || (MainForm != nullptr && IsFramed(MainForm));
}

bool TStdForm::MoveOuter(QPoint position) {
    const bool placed = MoveOuterTo(
        this, position, MainForm != nullptr ? DeviceFrameMargins(MainForm) : QMargins());
    ownPlace_ = position;
    // A window not shown yet takes its exact place once it is shown, and is saved at it meanwhile.
    if (!placed && !isVisible() && FrameKnown()) {
        storedPosition_ = StoredPosition{position.x(), position.y(), false};
    }
    return placed;
}

void TStdForm::SaveSettings() {
    IniFile->WriteSections({SettingsToSave()});
}

TIniSectionWrites TStdForm::SettingsToSave() {
    // The section is written in one replace of the file, but only the values this window changed
    // (or the file lacks), so that another running copy's changes to the others stay.
    const QPoint position = PlaceToSave();
    return {std::to_string(Index), SectionValues(isVisible(), position.x(), position.y()),
            &storedSection_};
}

QPoint TStdForm::PlaceToSave() const {
    // A window that never got its place (hidden since start-up, a coordinate that failed its
    // test), or that the window manager put elsewhere, keeps the position it was given.
    return storedPosition_ ? QPoint(storedPosition_->left, storedPosition_->top)
           : refusedPlace_ ? *refusedPlace_
                           : OuterRect().topLeft();
}

TIniWrites TStdForm::SectionValues(bool visible, int left, int top) const {
    TIniWrites s;
    s.WriteString("FormTitle", ToUtf8(Title));
    s.WriteString("Executable", ToUtf8(Executable));
    s.WriteString("ExecOption", ToUtf8(ExecOption));
    s.WriteBool("EnableLog", EnableLog);
    s.WriteString("LogExt", ToUtf8(LogExt));
    s.WriteBool("Visible", visible);
    s.WriteInteger("Left", left);
    s.WriteInteger("Top", top);
    return s;
}

void TStdForm::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TStdForm::FormClose(QCloseEvent* event) {
    if (ReportingErrors(this, [this] { SaveSettings(); })) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TStdForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1()->popup(event->globalPos());
}

void TStdForm::MenuItemConfigureClick() {
    ShowSettingsDialog(new TConfigForm(this));
}

void TStdForm::MenuItemWholeConfigClick() {
    ShowSettingsDialog(new TWholeConfigForm(this));
}

void TStdForm::Exit1Click() {
    MainForm->close();
}

void TStdForm::SetTitle(const QString& text) {
    Title = text;
    SetWindowCaption(this, text);
    SetSourceFile(std::string());
}

void TStdForm::SetExecutable(const QString& text) {
    Executable = text;
}

void TStdForm::SetExecOption(const QString& text) {
    ExecOption = text;
}

void TStdForm::SetLogExt(const QString& text) {
    LogExt = text.startsWith(u'.') ? text.mid(1, 255) : text;
}

void TStdForm::SetEnableLog(bool flag) {
    EnableLog = flag;
}

void TStdForm::SetSourceFile(const std::string& path) {
    SourceFile = path;
    const bool hasFile = !SourceFile.empty();
    UpdateTitleLabel(hasFile ? FromUtf8(SplitSourcePath(SourceFile).name)
                             : QStringLiteral("[") + Title + u']');
    MenuItemExecute->setEnabled(hasFile);
    MenuItemFolder1->setEnabled(hasFile);
    MenuItemShell->setEnabled(hasFile);
    MenuItemLog->setEnabled(false);
    UpdateTooltips();
    UpdateTitleColor();
}

void TStdForm::UpdateTooltips() {
    QString text = SourceFile.empty() ? tr("ファイルをドロップしてください")
                                      : tr("ダブルクリックで実行します");
    if (const QString run = RunStateText(runProgress_); !run.isEmpty()) {
        text += u'\n' + run;
    }
    setToolTip(text);
    TitleLabel->setToolTip(text);
}

void TStdForm::UpdateTitleLabel(const QString& text) {
    QPalette hidden = TitleLabel->palette();
    hidden.setColor(QPalette::WindowText, palette().color(QPalette::Window));
    TitleLabel->setPalette(hidden);
    TitleLabel->repaint();

    QFont font = TitleLabel->font();
    font.setUnderline(!SourceFile.empty());
    font.setBold(SourceFile.empty());
    font.setPointSize(9);
    if (ClientWidth - TTitleLabel::OneLineWidth(text, font) <= 0) {
        font.setPointSize(8);
    }
    // Broken into centred lines at the client width less 16, wider only where a part allows no
    // break; the label draws exactly these lines.
    TitleLabel->LayOut(text, font, ClientWidth - 16);
    TitleLabel->move((ClientWidth - TitleLabel->width()) / 2,
                     (ClientHeight - TitleLabel->height()) / 2);
}

void TStdForm::UpdateTitleColor() {
    const ColorScheme& scheme = ColorSchemes[static_cast<size_t>(NormalizeColorCode(ColorCode))];
    QPalette colors = TitleLabel->palette();
    colors.setColor(QPalette::WindowText,
                    ToQColor(SourceFile.empty() ? scheme.titleWithoutFile : scheme.titleWithFile));
    TitleLabel->setPalette(colors);
}

void TStdForm::SetColorCode(int code) {
    ColorCode = NormalizeColorCode(code);
    UpdateTitleColor();
}

void TStdForm::SetBackgroundColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
}

void TStdForm::SetStayOnTop(bool flag) {
    StayOnTop = flag;
    SetWindowStayOnTop(this, flag);
}
