#include "UnitMain.h"

#include "CommandPattern.h"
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
    ReportingErrors([this, &args] { MainFormCreate(args); });
}

TMainForm::~TMainForm() {
    // A report shown during shut-down runs the event loop; the application's activation must not
    // then reach windows already destroyed.
    QObject::disconnect(QCoreApplication::instance(), nullptr, this, nullptr);
    hide();
    ReportingErrors([this] { MainFormDestroy(); });
    ownedSubForms_.clear();
    StdForms->Clear();
    MainForm = nullptr;
}

void TMainForm::MainFormCreate(const std::vector<std::string>& args) {
    // One pixel up and left of the primary monitor's corner, as on a single screen.
    const QRect primary = Platform().screen->ScreenGeometry();
    Setup(0, primary.left() - 1, primary.top() - 1);
    show();
    SettleWhenShown();
    for (int n = 1; n <= 5; ++n) {
        ownedSubForms_.push_back(std::make_unique<TSubForm>(this, n));
        SubForms.Add(ownedSubForms_.back().get());
    }
    SetColorCode(IniFile->ReadInteger("MAIN", "ColorCode", 0));
    SetStayOnTop(IniFile->ReadBool("MAIN", "StayOnTop", true));
    if (const std::optional<std::string> file = CommandLineSourceFile(args)) {
        SetSourceFile(*file);
        // Reports its own errors, so that start-up goes on.
        MenuItemExecuteClick();
    }
}

void TMainForm::MainFormDestroy() {
    for (auto& sub : ownedSubForms_) {
        sub->SaveSettings();
        sub.reset();
    }
    IniFile->WriteInteger("MAIN", "ColorCode", ColorCode);
    IniFile->WriteBool("MAIN", "StayOnTop", StayOnTop);
}

void TMainForm::FormClose(QCloseEvent* event) {
    TStdForm::FormClose(event);
    if (event->isAccepted()) {
        // Not quit(): in Qt 6 it first closes every other window, which would save the secondary
        // windows as closed by the user, in no set order, before shut-down saves them again.
        QCoreApplication::exit(0);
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
    for (int i = 0; i < SubForms.Count(); ++i) {
        SubForms.Items(i)->SetStayOnTop(flag);
    }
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
