// SPDX-License-Identifier: MIT
#include "UnitMain.h"

#include "CommandPattern.h"
#include "DeviceGeometry.h"
#include "FrameEstimate.h"
#include "IniFile.h"
#include "PlatformServices.h"
#include "Reports.h"
#include "SchemeColor.h"
#include "ScreenInfo.h"
#include "UnitSub.h"
#include "WindowAttributes.h"

#include <QCloseEvent>
#include <QCoreApplication>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(const std::vector<std::string>& args) {
    MainForm = this;
    ReportingErrors(this, [this, &args] { MainFormCreate(args); });
}

TMainForm::~TMainForm() {
    // A report shown during shut-down runs the event loop; the application's activation must not
    // then reach windows already destroyed.
    QObject::disconnect(QCoreApplication::instance(), nullptr, this, nullptr);
    hide();
    ReportingErrors(this, [this] { MainFormDestroy(); });
    ownedSubForms_.clear();
    StdForms->Clear();
    MainForm = nullptr;
}

void TMainForm::MainFormCreate(const std::vector<std::string>& args) {
    // The program-wide values first: a quit before start-up ends saves them as they were read.
    const TIniSection main = IniFile->ReadSection("MAIN");
    const int colorCode = main.ReadInteger("ColorCode", 0);
    const bool stayOnTop = main.ReadBool("StayOnTop", true);
    storedMain_ = MainValues(colorCode, stayOnTop);
    SetColorCode(colorCode);
    StayOnTop = stayOnTop;
    commandLineFile_ = CommandLineSourceFile(args);
    // The frame first: whether the stored place fits, and where the windows below go, depend on
    // the outer size, and each window then maps at its place without waiting for the others.
    WhenFrameEstimated(this, FrameEstimateWaitMs,
                       [this] { ReportingErrors(this, [this] { MakeWindows(); }); });
}

void TMainForm::MakeWindows() {
    // One pixel up and left of the primary monitor's corner, as on a single screen.
    const QRect primary = Platform().screen->ScreenGeometry();
    Setup(0, primary.left() - 1, primary.top() - 1);
    setUp_ = true;
    show();
    SettleWhenShown();
    if (OuterSizeForeseen()) {
        MakeSubForm(1);
    } else {
        WhenSettled([this] { MakeSubForm(1); });
    }
}

bool TMainForm::OuterSizeForeseen() const {
    // Without an estimate of the frame, the main window's outer size is known once it is framed;
    // on a scaled desktop the toolkit rounds a window's size again as it shows it.
    return FrameKnown() && !DesktopScaled();
}

void TMainForm::MakeSubForm(int number) {
    const bool made = number <= SubFormCount && ReportingErrors(this, [this, number] {
                          ownedSubForms_.push_back(std::make_unique<TSubForm>(this, number));
                          SubForms.Add(ownedSubForms_.back().get());
                          ownedSubForms_.back()->SetColorCode(ColorCode);
                      });
    if (!made) {
        EndStartOnceSettled();
    } else if (OuterSizeForeseen()) {
        MakeSubForm(number + 1);
    } else {
        // Each is placed below the one before and snaps against those before it, with their
        // outer sizes.
        ownedSubForms_.back()->WhenSettled([this, number] { MakeSubForm(number + 1); });
    }
}

void TMainForm::EndStartOnceSettled() {
    unsettled_ = StdForms->Count();
    for (int i = 0; i < StdForms->Count(); ++i) {
        StdForms->Items(i)->WhenSettled([this] {
            if (--unsettled_ == 0) {
                EndStart();
            }
        });
    }
}

void TMainForm::EndStart() {
    SetStayOnTop(StayOnTop);
    // Window managers focus the last window mapped, or none at all (mutter, for a program started
    // from a shell): the program the user just started starts with its main window.
    activateWindow();
    started_ = true;
    emit StartEnded();
    if (commandLineFile_) {
        SetSourceFile(*commandLineFile_);
        // Reports its own errors.
        MenuItemExecuteClick();
    }
}

void TMainForm::WhenStarted(const QObject* context, std::function<void()> action) {
    if (started_) {
        action();
    } else {
        connect(this, &TMainForm::StartEnded, context, std::move(action), Qt::SingleShotConnection);
    }
}

void TMainForm::MainFormDestroy() {
    // After a close that saved, the file holds all of it already and nothing is written again.
    if (!settingsDealtWith_) {
        IniFile->WriteSections(ShutDownSettings());
    }
    ownedSubForms_.clear();
}

std::vector<TIniSectionWrites> TMainForm::ShutDownSettings() {
    std::vector<TIniSectionWrites> sections;
    for (const auto& sub : ownedSubForms_) {
        sections.push_back(sub->SettingsToSave());
    }
    sections.push_back({"MAIN", MainValues(ColorCode, StayOnTop), &storedMain_});
    return sections;
}

std::vector<TIniSectionWrites> TMainForm::EverythingToSave() {
    // Until its section is read, the main window has nothing of its own to write.
    std::vector<TIniSectionWrites> sections;
    if (setUp_) {
        sections.push_back(SettingsToSave());
    }
    for (TIniSectionWrites& section : ShutDownSettings()) {
        sections.push_back(std::move(section));
    }
    return sections;
}

void TMainForm::SaveEverything() {
    IniFile->WriteSections(EverythingToSave());
}

TIniWrites TMainForm::MainValues(int colorCode, bool stayOnTop) {
    TIniWrites main;
    main.WriteInteger("ColorCode", colorCode);
    main.WriteBool("StayOnTop", stayOnTop);
    return main;
}

void TMainForm::FormClose(QCloseEvent* event) {
    // The program ends only when nothing it still has to write is lost: its own section and
    // what shut-down writes, in one replace of the file. A failure is reported and the program
    // goes on, so the user can make the file writable and close again.
    if (ReportingErrors(this, [this] { SaveEverything(); })) {
        event->accept();
        // Not quit(): in Qt 6 it first closes every other window, which would save the secondary
        // windows as closed by the user, in no set order, before shut-down saves them again.
        QCoreApplication::exit(0);
    } else {
        event->ignore();
    }
}

void TMainForm::SetColorCode(int code) {
    TStdForm::SetColorCode(code);
    SetBackgroundColor(ToQColor(ColorSchemes[static_cast<size_t>(ColorCode)].mainBackground));
    for (int i = 0; i < SubForms.Count(); ++i) {
        SubForms.Items(i)->SetColorCode(code);
    }
}

void TMainForm::SetStayOnTop(bool flag) {
    TStdForm::SetStayOnTop(flag);
    // Each window directly above the one before it rather than raised in turn: window managers
    // that focus a raised window would take the focus from the window the user clicked.
    const QWidget* below = this;
    for (int i = 0; i < SubForms.Count(); ++i) {
        TStdForm* sub = SubForms.Items(i);
        sub->StayOnTop = flag;
        SetWindowStayOnTop(sub, flag, below);
        below = sub->isVisible() ? sub : below;
    }
    // An open dialog or message box stays above the windows it blocks.
    RaiseModalWindows(below);
    FlushWindowSystem();
}

void TMainForm::AppActivate() {
    SetStayOnTop(StayOnTop);
    SetWindowTranslucent(this, false);
    for (int i = 0; i < SubForms.Count(); ++i) {
        SetWindowTranslucent(SubForms.Items(i), false);
    }
    FlushWindowSystem();
}

void TMainForm::AppDeactivate() {
    if (!StayOnTop) {
        return;
    }
    SetWindowTranslucent(this, true);
    for (int i = 0; i < SubForms.Count(); ++i) {
        SetWindowTranslucent(SubForms.Items(i), true);
    }
    FlushWindowSystem();
}
