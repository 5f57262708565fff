// SPDX-License-Identifier: MIT
#include "UnitLog.h"

#include "InterfaceFont.h"
#include "LogDocument.h"
#include "LogEntryList.h"
#include "LogView.h"
#include "PlatformServices.h"
#include "ReadUnlessBeingWritten.h"
#include "ScreenInfo.h"
#include "SourceEditor.h"
#include "TessaroError.h"
#include "Utf8.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cerrno>
#include <system_error>

namespace {

constexpr QSize OuterSize(507, 153);
// How long a file must rest before it is read again, and how soon a file still being written or
// gone is tried again.
constexpr int ReloadDelayMs = 250;
constexpr int RetryDelayMs = 1000;

} // namespace

// An ordinary window, not a tool window, which would share its owner's stay-on-top band: another
// application activated over the viewer covers it.
TLogForm::TLogForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setFont(InterfaceFont());

    // The list starts folded away below the text, which keeps the whole of the small window
    // (without even the splitter's handle); F4 opens it.
    splitter_ = new QSplitter(Qt::Vertical, this);
    Memo1 = new TLogView(splitter_);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    EntryList = new TLogEntryList(splitter_);
    EntryList->setObjectName(QStringLiteral("EntryList"));
    splitter_->addWidget(Memo1);
    splitter_->addWidget(EntryList);
    splitter_->setCollapsible(0, false);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({1, 0});
    handleWidth_ = splitter_->handleWidth();
    splitter_->setHandleWidth(0);
    // The window keeps its small size whatever the list would need.
    splitter_->setMinimumSize(1, 1);
    connect(EntryList, &TLogEntryList::Chosen, Memo1, &TLogView::GoToLine);
    connect(EntryList, &TLogEntryList::Activated, this, &TLogForm::OpenSource);
    connect(Memo1, &TLogView::LineActivated, this, &TLogForm::OpenSource);
    findBar_ = new QWidget(this);
    FindEdit = new QLineEdit(findBar_);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(tr("検索:"), findBar_));
    findLayout->addWidget(FindEdit);
    findBar_->hide();
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, &TLogForm::ShowContextMenu);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    connect(Memo1, &TLogView::Copied, this, [this](bool cut) {
        copyCut_ = cut;
        ShowStatus();
    });
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TLogForm::ReloadSoon);
    reloadTimer_ = new QTimer(this);
    reloadTimer_->setObjectName(QStringLiteral("ReloadTimer"));
    reloadTimer_->setSingleShot(true);
    connect(reloadTimer_, &QTimer::timeout, this, &TLogForm::Reload);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_);
    layout->addWidget(findBar_);
    layout->addWidget(StatusBar1);

    // Centred on the screen; move() places the frame, so only the size waits for the frame.
    const QRect screen = Platform().screen->DialogScreen();
    resize(OuterSize);
    move(screen.x() + (screen.width() - OuterSize.width()) / 2,
         screen.y() + (screen.height() - OuterSize.height()) / 2);
}

void TLogForm::Load(const QString& path) {
    FileName = path;
    setWindowTitle(path);
    const FileOpenResult opened = OpenFileUnlessBeingWritten(ToUtf8(path));
    if (opened.status != FileOpenResult::Status::Opened) {
        // The program's own limit, or the system's: the cause is the program, not the file.
        const bool tooMany = opened.error == EMFILE || opened.error == ENFILE;
        const QString text = tooMany
                                 ? tr("ファイル %1 は開けません (開いているファイルが多すぎます)")
                                 : tr("ファイル %1 は開けません");
        throw TessaroError(ToUtf8(text.arg(path)));
    }
    Show(path, opened.file);
}

void TLogForm::Show(const QString& path, std::shared_ptr<const LogFile> file) {
    SetDocument(new LogDocument(std::move(file), this), false);
    watcher_->addPath(path);
    Memo1->setFocus();
}

void TLogForm::SetDocument(LogDocument* document, bool keepPlace) {
    LogDocument* old = Document;
    Document = document;
    connect(Document, &LogDocument::Updated, this, &TLogForm::DocumentUpdated);
    Memo1->SetDocument(Document, keepPlace);
    delete old;
    entriesListed_ = false;
    EntryList->Clear();
    DocumentUpdated();
}

void TLogForm::ReloadSoon() {
    if (isVisible()) {
        reloadTimer_->start(ReloadDelayMs);
    }
}

void TLogForm::Reload() {
    // A closed viewer is never shown again: it no longer follows its file.
    if (!isVisible()) {
        return;
    }
    const FileOpenResult opened = OpenFileUnlessBeingWritten(ToUtf8(FileName));
    // A file replaced by another under its name is no longer watched.
    if (!watcher_->files().contains(FileName)) {
        watcher_->addPath(FileName);
    }
    if (opened.status != FileOpenResult::Status::Opened) {
        reloadNote_ = opened.status == FileOpenResult::Status::BeingWritten
                          ? ReloadNote::BeingWritten
                          : ReloadNote::Missing;
        reloadTimer_->start(RetryDelayMs);
        ShowStatus();
        return;
    }
    reloadNote_ = ReloadNote::Reloaded;
    copyCut_ = false;
    SetDocument(new LogDocument(opened.file, this), true);
}

void TLogForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Reload();
        return;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        ToggleEntryList();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        OpenFindBar();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        FindNext((event->modifiers() & Qt::ShiftModifier) == 0);
        return;
    }
    if (event->key() == Qt::Key_Escape && findBar_->isVisible()) {
        findBar_->hide();
        Memo1->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLogForm::DocumentUpdated() {
    if (Document->FileChanged() && !reloadTimer_->isActive()) {
        ReloadSoon();
    }
    if (!Memo1->UserMoved() && Document->IsTexLog()) {
        if (const std::optional<std::uint64_t> error = Document->FirstError()) {
            Memo1->ShowLineAtTop(*error);
        } else if (!Document->IsIndexing() && !Document->FileChanged()) {
            Memo1->ShowEnd();
        }
    }
    if (!entriesListed_ && !Document->IsIndexing()) {
        FillEntryList();
    }
    ShowStatus();
}

void TLogForm::FillEntryList() {
    // A log with more than this many has them found with F8.
    constexpr std::size_t MostListed = 10000;
    entriesListed_ = true;
    const std::vector<LogDocument::Entry> entries = Document->Entries(MostListed);
    EntryList->Fill(entries, Document);
}

// A log names a file as TeX opened it, relative to the folder it ran in, which is the log's;
// where it names none (TeX without -file-line-error), the source is the log's own .tex file.
void TLogForm::OpenSource(std::uint64_t line) {
    const std::optional<LogDocument::Entry> entry = Document->EntryAt(line);
    if (!entry) {
        QApplication::beep();
        return;
    }
    const QFileInfo log(FileName);
    QString file = Document->DecodeText(entry->place.file);
    if (file.isEmpty()) {
        file = log.completeBaseName() + QStringLiteral(".tex");
    }
    if (QFileInfo(file).isRelative()) {
        file = QDir::cleanPath(log.absoluteDir().filePath(file));
    }
    OpenSourceAt(this, file, std::max<std::uint64_t>(entry->place.line, 1));
}

void TLogForm::OpenFindBar() {
    findBar_->show();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TLogForm::FindNext(bool forward) {
    // Lines looked at per search, so that a search in a huge log never stalls the window; the
    // next F3 goes on from where it stopped.
    constexpr std::uint64_t MostLinesLooked = 1'000'000;
    if (FindEdit->text().isEmpty()) {
        OpenFindBar();
        return;
    }
    findNote_ = Memo1->Find(FindEdit->text(), forward, MostLinesLooked)
                    ? QString()
                    : tr("「%1」は見つかりません").arg(FindEdit->text());
    ShowStatus();
}

void TLogForm::ShowContextMenu(const QPoint& at) {
    QMenu menu(this);
    const bool selected = Memo1->Anchor() != Memo1->Caret();
    menu.addAction(tr("コピー(&C)"), QKeySequence::Copy, Memo1, &TLogView::CopySelection)
        ->setEnabled(selected);
    menu.addAction(tr("すべて選択(&A)"), QKeySequence::SelectAll, Memo1, &TLogView::SelectAll);
    menu.addSeparator();
    menu.addAction(tr("検索(&F)..."), QKeySequence::Find, this, &TLogForm::OpenFindBar);
    menu.addAction(tr("次を検索(&N)"), QKeySequence(Qt::Key_F3), this, [this] { FindNext(true); });
    menu.addSeparator();
    const std::uint64_t line = Memo1->Caret().line;
    menu.addAction(tr("この行のソースを開く(&O)"), QKeySequence(Qt::Key_Return), this,
                   [this, line] { OpenSource(line); })
        ->setEnabled(Document->EntryAt(line).has_value());
    menu.addAction(tr("エラー一覧(&L)"), QKeySequence(Qt::Key_F4), this,
                   &TLogForm::ToggleEntryList);
    menu.addAction(tr("読み直す(&R)"), QKeySequence(Qt::Key_F5), this, &TLogForm::Reload);
    menu.exec(Memo1->mapToGlobal(at));
}

bool TLogForm::EntryListOpen() const {
    return splitter_->sizes().value(1) > 0;
}

void TLogForm::ToggleEntryList() {
    const int total = splitter_->height();
    const bool open = !EntryListOpen();
    splitter_->setHandleWidth(open ? handleWidth_ : 0);
    splitter_->setSizes(open ? QList<int>{total / 2, total / 2} : QList<int>{total, 0});
}

// The status bar stays empty for a file that is no TeX log once it is read.
void TLogForm::ShowStatus() {
    QStringList parts;
    if (Document->IsIndexing()) {
        parts << tr("読み込み中 %1 %").arg(Document->IndexedPercent());
    } else if (Document->IsTexLog()) {
        const TexCounts counts = Document->Counts();
        parts << tr("エラー %1　警告 %2　ボックス %3")
                     .arg(counts.errors)
                     .arg(counts.warnings)
                     .arg(counts.boxes);
    }
    switch (reloadNote_) {
    case ReloadNote::None:
        break;
    case ReloadNote::Reloaded:
        parts << tr("読み直しました");
        break;
    case ReloadNote::BeingWritten:
        parts << tr("書き込み中のため待っています");
        break;
    case ReloadNote::Missing:
        parts << tr("ファイルがありません");
        break;
    }
    if (Document->FileChanged()) {
        parts << tr("ファイルが書き換えられました");
    }
    if (const int error = Document->ReadError(); error != 0) {
        parts << tr("ファイルを最後まで読めませんでした (%1)")
                     .arg(FromUtf8(std::generic_category().message(error)));
    }
    if (!findNote_.isEmpty()) {
        parts << findNote_;
    }
    if (copyCut_) {
        parts << tr("選択が長すぎるため、先頭の %1 文字だけをコピーしました")
                     .arg(TLogView::LongestCopy);
    }
    const QString message = parts.join(tr("　", "between the parts of the status bar"));
    StatusBar1->setToolTip(message);
    if (parts.isEmpty()) {
        StatusBar1->clearMessage();
    } else {
        StatusBar1->showMessage(message);
    }
}

void TLogForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitToFrame();
}

void TLogForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitToFrame();
}

void TLogForm::FitToFrame() {
    if (fitted_ || windowHandle() == nullptr) {
        return;
    }
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) {
        return;
    }
    fitted_ = true;
    resize(OuterSize.shrunkBy(frame));
}
