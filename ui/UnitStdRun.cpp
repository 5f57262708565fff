// SPDX-License-Identifier: MIT
// Running the window's program on the source file, and the folder, terminal and log actions.
#include "CommandPattern.h"
#include "CommandShell.h"
#include "FileChooser.h"
#include "LogCounts.h"
#include "PlatformServices.h"
#include "Program.h"
#include "Reports.h"
#include "RunMark.h"
#include "ShellLauncher.h"
#include "TessaroError.h"
#include "UnitLog.h"
#include "UnitStd.h"
#include "Utf8.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The local files a drop carries, in its order, each as the bytes of its file: address's path.
// Those bytes name the file even when they are not UTF-8, which QUrl::toLocalFile would replace.
// Other addresses are not files of ours.
std::vector<std::string> LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!url.host().isEmpty()) {
            path.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
        }
        if (!path.isEmpty()) {
            paths.push_back(path.toStdString());
        }
    }
    return paths;
}

// The window only reads the dropped paths: taken as a copy, never as a move after which the
// source would delete its files.
void AcceptAsCopy(QDropEvent* event) {
    if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

// Anything but a folder counts as a file, as long as it exists.
bool IsExistingFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string FolderOf(const std::string& path) {
    return SplitSourcePath(path).dir;
}

void ShowMissingFile(QWidget* owner, const std::string& path) {
    ShowErrorMessage(owner, TStdForm::tr("ファイル\"%1\"がみつかりません.").arg(FromUtf8(path)));
}

void ShowMissingFolder(QWidget* owner, const std::string& path) {
    ShowErrorMessage(owner, TStdForm::tr("フォルダ\"%1\"がみつかりません.").arg(FromUtf8(path)));
}

} // namespace

void TStdForm::Run() {
    if (!IsExistingFile(SourceFile)) {
        ShowMissingFile(this, SourceFile);
        return;
    }
    delete LogForm;
    LogForm = nullptr;

    const SourcePath file = SplitSourcePath(SourceFile);
    // Counted before the launch, whose end may be told from within it.
    const int launch = runProgress_.Launched(RunProgress::Clock::now());
    const QPointer<TStdForm> window(this);
    // The log this run writes, read for its warnings once it has succeeded.
    const std::string log = EnableLog ? LogPathFor(SourceFile, ToUtf8(LogExt)) : std::string();
    const int code = Platform().launcher->ShellOpen(
        ShellRequest{ToUtf8(Executable), ExpandArguments(ToUtf8(ExecOption), file.name), file.dir,
                     [window, launch, log](const std::optional<RunOutcome>& outcome) {
                         if (window) {
                             window->RunEnded(launch, outcome, log);
                         }
                     }});
    if (code <= 32) {
        RunEnded(launch, std::nullopt, {});
        // The one refusal whose cause is the file's name and the pattern, not the program.
        throw TessaroError(ToUtf8((code == ShellResult::ArgumentsTooLong
                                       ? tr("実行ファイルを実行できません.(%1) 引数が長すぎます")
                                       : tr("実行ファイルを実行できません.(%1)"))
                                      .arg(code)));
    }
    ShowRunProgress();
    if (EnableLog) {
        MenuItemLog->setEnabled(true);
    }
}

void TStdForm::MenuItemExecuteClick() {
    BeginRuns();
    ReportingErrors(this, [this] { Run(); });
}

void TStdForm::MenuItemOpenClick() {
    ReportingErrors(this, [this] { OpenAndRun(); });
}

void TStdForm::OpenAndRun() {
    // "*" and not "*.*": on Linux many files have no extension.
    const FileChoice choice{Title, tr("すべてのファイル (*)"), QString(), false};
    if (const std::optional<QString> chosen = Platform().files->ChooseFile(this, choice)) {
        SetSourceFile(ToUtf8(*chosen));
        BeginRuns();
        Run();
    }
}

void TStdForm::WMDropFiles(const std::vector<std::string>& paths) {
    activateWindow();
    BeginRuns();
    ReportingErrors(this, [this, &paths] {
        for (const std::string& path : paths) {
            // A box of an earlier path ended by a request to end the program: nothing more runs.
            if (ProgramEndRequested()) {
                return;
            }
            SetSourceFile(path);
            Run();
        }
    });
}

void TStdForm::BeginRuns() {
    runProgress_.BeginOperation();
}

void TStdForm::RunEnded(int launch, const std::optional<RunOutcome>& outcome,
                        const std::string& log) {
    ReportingErrors(this, [&] {
        if (!runProgress_.Ended(launch, outcome, RunProgress::Clock::now())) {
            return;
        }
        if (outcome && outcome->Succeeded() && !log.empty()) {
            if (const std::optional<TexCounts> counts = CountLogFile(log)) {
                runProgress_.Warned(launch, counts->warnings);
            }
        }
        ShowRunProgress();
    });
}

void TStdForm::ShowRunProgress() {
    UpdateTooltips();
    update();
}

void TStdForm::PaintRunMark() {
    const RunProgress::State state = runProgress_.Current();
    if (state == RunProgress::State::None) {
        return;
    }
    QList<QRect> textLines;
    for (const QRect& line : TitleLabel->DrawnLines()) {
        textLines.push_back(line.translated(TitleLabel->pos()));
    }
    QPainter canvas(this);
    DrawRunMark(canvas, RunMarkRect(size(), textLines), state, palette().color(QPalette::Window));
}

void TStdForm::dragEnterEvent(QDragEnterEvent* event) {
    draggedPaths_ = LocalPaths(event->mimeData());
    if (!draggedPaths_.empty()) {
        AcceptAsCopy(event);
    }
}

void TStdForm::dragLeaveEvent(QDragLeaveEvent* event) {
    draggedPaths_.clear();
    QWidget::dragLeaveEvent(event);
}

void TStdForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = LocalPaths(event->mimeData());
    // A source may give up its data as soon as it has sent the drop, before the window asks for
    // it (seen with Qt's own drag sources): the files read when the drag entered stand in.
    if (paths.empty()) {
        paths = std::move(draggedPaths_);
    }
    draggedPaths_.clear();
    WMDropFiles(paths);
    AcceptAsCopy(event);
}

void TStdForm::FormDblClick() {
    if (MenuItemExecute->isEnabled()) {
        MenuItemExecuteClick();
    } else {
        MenuItemOpenClick();
    }
}

// Also reached from TitleLabel, which passes the mouse events it does not use to the window.
void TStdForm::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        FormDblClick();
    }
}

void TStdForm::MenuItemFolder1Click() {
    ReportingErrors(this, [this] {
        const std::string dir = FolderOf(SourceFile);
        if (!IsExistingFolder(dir)) {
            ShowMissingFolder(this, dir);
            return;
        }
        Platform().launcher->ShellOpen(ShellRequest{dir, std::nullopt, std::nullopt});
    });
}

void TStdForm::MenuItemShellClick() {
    ReportingErrors(this, [this] {
        const std::string dir = FolderOf(SourceFile);
        const QString shell = GetCommandShell(*IniFile);
        if (!IsExistingFolder(dir)) {
            ShowMissingFolder(this, dir);
            return;
        }
        Platform().launcher->ShellOpen(ShellRequest{ToUtf8(shell), std::nullopt, dir});
    });
}

void TStdForm::MenuItemLogClick() {
    ReportingErrors(this, [this] {
        const std::string path = LogPathFor(SourceFile, ToUtf8(LogExt));
        if (!IsExistingFile(path)) {
            ShowMissingFile(this, path);
            MenuItemLog->setEnabled(false);
            return;
        }
        auto* viewer = new TLogForm(this);
        // A closed viewer is never shown again: it goes at once, with the log file it holds
        // open, rather than with its button window.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        connect(viewer, &QObject::destroyed, this, [this, viewer] {
            if (LogForm == viewer) {
                LogForm = nullptr;
            }
        });
        LogForm = viewer;
        LogForm->Load(FromUtf8(path));
        LogForm->show();
    });
}
