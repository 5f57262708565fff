#include "UnitLog.h"

#include "InterfaceFont.h"
#include "LogDocument.h"
#include "LogView.h"
#include "PlatformServices.h"
#include "ReadUnlessBeingWritten.h"
#include "ScreenInfo.h"
#include "TessaroError.h"
#include "Utf8.h"

#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cerrno>

namespace {

constexpr QSize OuterSize(507, 153);

} // namespace

// An ordinary window, not a tool window, which would share its owner's stay-on-top band: another
// application activated over the viewer covers it.
TLogForm::TLogForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setFont(InterfaceFont());

    Memo1 = new TLogView(this);
    StatusBar1 = new QStatusBar(this);
    connect(Memo1, &TLogView::Copied, this, [this](bool cut) {
        copyCut_ = cut;
        ShowStatus();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1);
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
        throw TessaroError("ファイル " + ToUtf8(path) + " は開けません" +
                           (tooMany ? " (開いているファイルが多すぎます)" : ""));
    }
    Document = new LogDocument(opened.file, this);
    connect(Document, &LogDocument::Updated, this, &TLogForm::DocumentUpdated);
    Memo1->SetDocument(Document);
    Memo1->setFocus();
}

void TLogForm::DocumentUpdated() {
    if (!Memo1->UserMoved() && Document->IsTexLog()) {
        if (const std::optional<std::uint64_t> error = Document->FirstError()) {
            Memo1->ShowLineAtTop(*error);
        } else if (!Document->IsIndexing() && !Document->FileChanged()) {
            Memo1->ShowEnd();
        }
    }
    ShowStatus();
}

// The status bar stays empty for a file that is no TeX log once it is read.
void TLogForm::ShowStatus() {
    QStringList parts;
    if (Document->IsIndexing()) {
        parts << QStringLiteral("読み込み中 %1 %").arg(Document->IndexedPercent());
    } else if (Document->IsTexLog()) {
        parts << FromUtf8(TexCountsText(Document->Counts()));
    }
    if (Document->FileChanged()) {
        parts << QStringLiteral("ファイルが書き換えられたため、読めない行は空で示します");
    }
    if (copyCut_) {
        parts << QStringLiteral("選択が長すぎるため、先頭の %1 文字だけをコピーしました")
                     .arg(TLogView::LongestCopy);
    }
    if (parts.isEmpty()) {
        StatusBar1->clearMessage();
    } else {
        StatusBar1->showMessage(parts.join(QStringLiteral("　")));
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
