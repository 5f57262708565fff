// SPDX-License-Identifier: MIT
#pragma once

#include "IniFile.h"
#include "RunProgress.h"
#include "TitleLabel.h"

#include <QDeadlineTimer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QColor;
class QKeyEvent;
class QMenu;
class TLogForm;

// One of the program's button windows: a small tool window bound to one program and parameter
// pattern, holding at most one current source file.
class TStdForm : public QWidget {
    Q_OBJECT

public:
    // Builds the window from its design; the caller runs Setup.
    explicit TStdForm(QWidget* owner = nullptr);
    // Builds the window from its design, then runs Setup with the given values.
    TStdForm(QWidget* owner, int index, int defaultLeft, int defaultTop);
    ~TStdForm() override;

    void Setup(int index, int defaultLeft, int defaultTop);
    void LoadSettings(int defaultLeft, int defaultTop);
    void SaveSettings();
    // What SaveSettings writes: the section's values as the window is now, and what the window
    // knows the file to hold, for a write of several sections at once.
    TIniSectionWrites SettingsToSave();

    virtual void SetColorCode(int code);
    virtual void SetStayOnTop(bool flag);

    void SetTitle(const QString& text);
    void SetExecutable(const QString& text);
    void SetExecOption(const QString& text);
    void SetLogExt(const QString& text);
    void SetEnableLog(bool flag);

    void SetSourceFile(const std::string& path);
    void UpdateTitleLabel(const QString& text);
    void UpdateTitleColor();

    // Snaps the window onto the work area's edges and the other windows' edges nearby.
    void WMMove();
    // Snaps once a move by the window manager has ended: no further move for a short time and no
    // mouse button held. Window managers report a caption drag differently (once at the release,
    // at every motion without one at the release, or the last again at the release), and a snap
    // made while the drag goes on is undone by the drag.
    void SnapWhenMoveEnds();
    // True while a move by the window manager waits for its end to be snapped.
    bool SnapPending() const { return moveEnd_.isActive(); }
    // Settles the loaded position: a shown window once the window system has mapped and framed
    // it, a hidden one at once, with the frame it will have. A shown window waits for that from
    // the window system's events and returns to the event loop meanwhile.
    void SettleWhenShown();
    // Runs action once the window has settled (at once when it is not settling).
    void WhenSettled(std::function<void()> action);
    // A window not wholly on any monitor, as one left on a monitor that went away, moves wholly
    // into the work area of the monitor it is on.
    void BringOntoItsMonitor();
    // The outer rectangle, frame included, in the window system's own pixels (those stored in the
    // settings file). A window not yet framed (hidden since start-up) is given the frame the main
    // window has.
    QRect OuterRect() const;
    // The outer rectangle where the window is about to be: on a scaled desktop a window shown
    // but not yet given its exact place stands where the toolkit's rounded geometry put it, a
    // pixel or so off, and the others snap and keep apart against the place it is about to take.
    QRect PlacedOuterRect() const;
    // The outer top-left corner the window saves: the user's place, never one the window manager
    // chose in place of the program's.
    QPoint PlaceToSave() const;
    // Moves the window's outer top-left corner to the point, in the window system's own pixels;
    // false where the window could only come near, as a window not framed yet on a scaled desktop.
    bool MoveOuter(QPoint position);

    // The active frame: a black one-pixel outline on the window that holds the focus among the
    // program's own non-modal windows.
    void FormActivate();
    void FormDeactivate();
    void FormPaint();
    void DrawActiveFrame();

    int Index = 0;
    QString Title;
    QString Executable;
    QString LogExt;
    TLogForm* LogForm = nullptr;
    // The path's bytes as the file system has them: UTF-8 for ordinary names, and whatever bytes
    // an older name holds, so that it still names its file. Shown as UTF-8.
    std::string SourceFile;
    QString ExecOption;
    bool Active = false;
    bool EnableLog = true;
    bool StayOnTop = false;
    int ColorCode = 0;

    TTitleLabel* TitleLabel = nullptr;
    // The window's menu of the items below, made at its first use, its default item the one for
    // the source file (running it, or opening one while there is none).
    QMenu* PopupMenu1();
    QAction* MenuItemExecute = nullptr;
    QAction* MenuItemOpen = nullptr;
    QAction* N1 = nullptr;
    QAction* MenuItemFolder1 = nullptr;
    QAction* MenuItemShell = nullptr;
    QAction* MenuItemSpace1 = nullptr;
    QAction* MenuItemLog = nullptr;
    QAction* MenuItemSpace2 = nullptr;
    QAction* MenuItemConfigure = nullptr;
    QAction* MenuItemWholeConfig = nullptr;
    QAction* MenuItemSpace3 = nullptr;
    QAction* Exit1 = nullptr;

    // Runs the window's program on each dropped path in order; a launch error ends the drop.
    void WMDropFiles(const std::vector<std::string>& paths);

public slots:
    void MenuItemConfigureClick();
    void MenuItemWholeConfigClick();
    void MenuItemExecuteClick();
    void MenuItemOpenClick();
    void MenuItemFolder1Click();
    void MenuItemShellClick();
    void MenuItemLogClick();
    void FormDblClick();
    void Exit1Click();

protected:
    // Whether the window's outer size is known: its own frame, or the main window's for one not
    // framed yet.
    bool FrameKnown() const;
    // The background colour the current scheme gives this kind of window.
    void SetBackgroundColor(const QColor& color);

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Watches the native window's exposure while the window settles.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Saves the section; a failure is reported and keeps the window open.
    virtual void FormClose(QCloseEvent* event);
    // Arrow keys move the focus to the nearest visible button window in their direction; Enter
    // then does what a double-click does.
    void FormKeyDown(QKeyEvent* event);

private:
    // Runs the program on SourceFile: reports a missing file and stops; throws TessaroError when
    // the launch is refused, which ends the operation that called it.
    void Run();
    // Asks for a file, then runs it.
    void OpenAndRun();
    // A run operation starts: what it launches replaces the last operation's mark.
    void BeginRuns();
    // A launch of this window ended: how (nothing when that cannot be told); log is the log it
    // wrote (empty with EnableLog off), whose warnings a success shows.
    void RunEnded(int launch, const std::optional<RunOutcome>& outcome, const std::string& log);
    // Shows how the last run operation is going, as the mark and in the tooltip.
    void ShowRunProgress();
    void PaintRunMark();

    void BuildDesign();
    // Where the snapping rule puts the window when its outer rectangle is `outer`.
    QPoint SnappedPlace(const QRect& outer) const;
    // With its frame known before it is shown, the window snaps against the windows made before
    // it, so that it maps at its place.
    void SnapBeforeShowing();
    // Settles the window if the window system has placed it, or if it has waited long enough.
    void TrySettle();
    // Once the window manager has placed a shown window: a place other than the one asked for is
    // the manager's choice, and the one asked for is what the window saves.
    void KeepRefusedPlace();
    // Moves the window to the loaded position as far as it passes its tests. A coordinate that
    // fails keeps the place the window system gives the window, known once it is mapped; until
    // then, and until the window's frame is known, the position waits.
    void PlaceStoredPosition();
    // The hint for what a double-click does, and how the last run went.
    void UpdateTooltips();
    // The section's values in write order, with the window's other state as it is now.
    TIniWrites SectionValues(bool visible, int left, int top) const;

    // The place the window takes once it is shown and framed: the loaded position, or on a scaled
    // desktop the exact place of a window hidden or not yet shown.
    struct StoredPosition {
        int left;
        int top;
        // Read from the settings file, which may have been written at another scale.
        bool fromFile;
    };
    std::optional<StoredPosition> storedPosition_;
    // The position read from the settings file at start-up (or the default given for it there).
    QPoint loadedPlace_;
    // What this window knows its section to hold: the values it read, then those it saved.
    TIniWrites storedSection_;

    RunProgress runProgress_;
    // The local files of the drag over the window, read when it entered.
    std::vector<std::string> draggedPaths_;
    // Runs the snapping rule once a move by the window manager has ended.
    QTimer moveEnd_;
    // Where the program last put the window's outer corner: the window manager's late reports of
    // that move are not the user's and snap nothing.
    std::optional<QPoint> ownPlace_;
    // The place the program asked for where the window manager put the window elsewhere: saved in
    // place of the manager's choice until the user moves the window.
    std::optional<QPoint> refusedPlace_;
    // While a shown window waits for the window system to map and place it: the wait is bounded,
    // as some window managers never expose or frame a window, and the frame's arrival comes with
    // no event of the toolkit's, so it is also looked for at short intervals.
    bool settling_ = false;
    bool exposedWhileSettling_ = false;
    // The loaded position has been asked for, and the window waits for the window manager's answer.
    bool placeAsked_ = false;
    QDeadlineTimer settleDeadline_;
    QTimer settleWatch_;
    std::vector<std::function<void()>> whenSettled_;
    // The menu's items in order, separators included, and the menu once made.
    QList<QAction*> menuItems_;
    QMenu* popupMenu_ = nullptr;
};

// The registry of button windows in creation order; it refers to the windows, never owns them.
class TStdFormList {
public:
    void Add(TStdForm* window) { items_.push_back(window); }
    TStdForm* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }

private:
    std::vector<TStdForm*> items_;
};

// Follows the focus to focused, a top-level window of the program: a button window or another
// non-modal window of its own (a log viewer) takes the active frame from the button window that
// holds it. Focus that goes to a dialog, a message box, a menu or another application (null)
// leaves the frame where it is.
void MoveActiveFrame(QWidget* focused);

// The registry and the settings file while the program runs; they name what StartProgram owns.
extern TStdFormList* StdForms;
extern TIniFile* IniFile;
