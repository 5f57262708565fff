// Running the window's program on the source file, and the folder, terminal and log actions.
#include "CommandPattern.h"
#include "CommandShell.h"
#include "FileChooser.h"
#include "PlatformServices.h"
#include "Reports.h"
#include "ShellLauncher.h"
#include "TessaroError.h"
#include "UnitLog.h"
#include "UnitStd.h"
#include "Utf8.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

// The local files a drop carries, in its order; other addresses are not files of ours.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            paths.push_back(url.toLocalFile());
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
bool IsExistingFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool IsExistingFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

QString FolderOf(const QString& path) {
    return FromUtf8(SplitSourcePath(ToUtf8(path)).dir);
}

void ShowMissing(QWidget* owner, const QString& kind, const QString& path) {
    ShowErrorMessage(owner, kind + u'"' + path + QStringLiteral("\"がみつかりません."));
}

} // namespace

void TStdForm::Run() {
    if (!IsExistingFile(SourceFile)) {
        ShowMissing(this, QStringLiteral("ファイル"), SourceFile);
        return;
    }
    delete LogForm;
    LogForm = nullptr;

    const SourcePath file = SplitSourcePath(ToUtf8(SourceFile));
    const int code = Platform().launcher->ShellOpen(
        ShellRequest{ToUtf8(Executable), ExpandArguments(ToUtf8(ExecOption), file.name), file.dir});
    if (code <= 32) {
        throw TessaroError("実行ファイルを実行できません.(" + std::to_string(code) + ")");
    }
    if (EnableLog) {
        MenuItemLog->setEnabled(true);
    }
}

void TStdForm::MenuItemExecuteClick() {
    ReportingErrors(this, [this] { Run(); });
}

void TStdForm::MenuItemOpenClick() {
    ReportingErrors(this, [this] { OpenAndRun(); });
}

void TStdForm::OpenAndRun() {
    // "*" and not "*.*": on Linux many files have no extension.
    const FileChoice choice{Title, QStringLiteral("すべてのファイル (*)"), QString(), false};
    if (const std::optional<QString> chosen = Platform().files->ChooseFile(this, choice)) {
        SetSourceFile(*chosen);
        Run();
    }
}

void TStdForm::WMDropFiles(const QStringList& paths) {
    activateWindow();
    ReportingErrors(this, [this, &paths] {
        for (const QString& path : paths) {
            SetSourceFile(path);
            Run();
        }
    });
}

void TStdForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) {
        AcceptAsCopy(event);
    }
}

void TStdForm::dropEvent(QDropEvent* event) {
    WMDropFiles(LocalPaths(event->mimeData()));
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
        const QString dir = FolderOf(SourceFile);
        if (!IsExistingFolder(dir)) {
            ShowMissing(this, QStringLiteral("フォルダ"), dir);
            return;
        }
        Platform().launcher->ShellOpen(ShellRequest{ToUtf8(dir), std::nullopt, std::nullopt});
    });
}

void TStdForm::MenuItemShellClick() {
    ReportingErrors(this, [this] {
        const QString dir = FolderOf(SourceFile);
        const QString shell = GetCommandShell();
        if (!IsExistingFolder(dir)) {
            ShowMissing(this, QStringLiteral("フォルダ"), dir);
            return;
        }
        Platform().launcher->ShellOpen(ShellRequest{ToUtf8(shell), std::nullopt, ToUtf8(dir)});
    });
}

void TStdForm::MenuItemLogClick() {
    ReportingErrors(this, [this] {
        const QString path = FromUtf8(LogPathFor(ToUtf8(SourceFile), ToUtf8(LogExt)));
        if (!IsExistingFile(path)) {
            ShowMissing(this, QStringLiteral("ファイル"), path);
            MenuItemLog->setEnabled(false);
            return;
        }
        LogForm = new TLogForm(this);
        LogForm->Load(path);
        LogForm->show();
    });
}
