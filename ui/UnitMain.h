// SPDX-License-Identifier: MIT
#pragma once

#include "UnitStd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The main window: button window 0, owner of the five secondary windows, and the place where
// program-wide changes start.
class TMainForm : public TStdForm {
    Q_OBJECT

public:
    // Runs MainFormCreate once the window is built; args are the command-line arguments.
    explicit TMainForm(const std::vector<std::string>& args);
    ~TMainForm() override;

    void SetColorCode(int code) override;
    void SetStayOnTop(bool flag) override;

    // Every window's section and the program-wide values in one replace of the file, so that a
    // crash or a kill leaves all of them old or all new. Throws SettingsWriteError.
    void SaveEverything();
    // What SaveEverything writes.
    std::vector<TIniSectionWrites> EverythingToSave();
    // The end of the program has dealt with every setting (saved them, or kept them elsewhere):
    // the destruction then writes and reports nothing more.
    void SettingsDealtWith() { settingsDealtWith_ = true; }

    // Runs action once start-up has ended: every window made and settled, the band and the focus
    // set; at once when it has ended, never once context is gone.
    void WhenStarted(const QObject* context, std::function<void()> action);
    bool Started() const { return started_; }

    TStdFormList SubForms;

signals:
    void StartEnded();

public slots:
    void AppActivate();
    void AppDeactivate();

protected:
    void FormClose(QCloseEvent* event) override;

private:
    void MainFormCreate(const std::vector<std::string>& args);
    void MainFormDestroy();
    // Loads and shows the main window, then the secondary windows.
    void MakeWindows();
    // Makes secondary window `number` and the ones after it; after the last, ends start-up once
    // every window has settled.
    void MakeSubForm(int number);
    void EndStartOnceSettled();
    // Whether the windows' outer sizes are known before they are shown, so that each can be
    // placed without waiting for the window system to show the one before.
    bool OuterSizeForeseen() const;
    // The band, the focus and the command line's file, once every window stands in place.
    void EndStart();
    // What shut-down writes after section 0: the secondary windows' sections in order 1 to 5,
    // then the program-wide colour scheme and stay-on-top flag.
    std::vector<TIniSectionWrites> ShutDownSettings();
    // The program-wide values shut-down writes, in write order.
    static TIniWrites MainValues(int colorCode, bool stayOnTop);

    // Owns the secondary windows that SubForms lists, until shut-down destroys them.
    std::vector<std::unique_ptr<TStdForm>> ownedSubForms_;
    // What this copy knows section MAIN to hold of the values shut-down writes.
    TIniWrites storedMain_;
    bool settingsDealtWith_ = false;
    static constexpr int SubFormCount = 5;
    std::optional<std::string> commandLineFile_;
    bool started_ = false;
    // The main window's section has been read.
    bool setUp_ = false;
    // The windows that have not settled yet during start-up.
    int unsettled_ = 0;
    // How long start-up waits for the window manager's estimate of the frame.
    static constexpr int FrameEstimateWaitMs = 2000;
};

// The main window while the program runs; it names what StartProgram owns.
extern TMainForm* MainForm;
