#include "UnitLog.h"

#include "InterfaceFont.h"
#include "PlatformServices.h"
#include "ReadUnlessBeingWritten.h"
#include "ScreenInfo.h"
#include "TessaroError.h"
#include "Utf8.h"

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr QSize OuterSize(507, 153);
// U+2400 SYMBOL FOR NULL: a zero byte stays visible and never ends the text.
constexpr QChar ShownZeroByte(0x2400);

// Longer lines are shown in pieces: the text box lays a line out in a time that grows with the
// square of its length, so a file with few line ends (a binary file) would never appear.
constexpr qsizetype LongestShownLine = 4096;

QString BreakLongLines(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / LongestShownLine + 1);
    qsizetype column = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            column = 0;
        } else if (column >= LongestShownLine && !c.isLowSurrogate()) {
            broken += u'\n';
            column = 0;
        }
        broken += c;
        column += c == u'\n' ? 0 : 1;
    }
    return broken;
}

// The text of a log file's bytes: UTF-8 with invalid sequences replaced, zero bytes visible, and
// CR LF, a lone CR and a lone LF each one line end. One pass in place: a log may be large.
QString LogText(const std::string& bytes) {
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* const end = in + text.size();
    qsizetype column = 0;
    bool longLines = false;
    while (in != end) {
        QChar c = *in++;
        if (c == u'\r') {
            c = u'\n';
            if (in != end && *in == u'\n') {
                ++in;
            }
        } else if (c.isNull()) {
            c = ShownZeroByte;
        }
        *out++ = c;
        column = c == u'\n' ? 0 : column + 1;
        longLines = longLines || column > LongestShownLine;
    }
    text.truncate(out - text.constData());
    return longLines ? BreakLongLines(text) : text;
}

// The file's text; its bytes are freed before the text box builds its document.
QString ReadLogText(const QString& path) {
    const FileReadResult file = ReadFileUnlessBeingWritten(ToUtf8(path));
    if (file.status != FileReadResult::Status::Read) {
        throw TessaroError("ファイル " + ToUtf8(path) + " は開けません");
    }
    return LogText(file.bytes);
}

} // namespace

// An ordinary window, not a tool window, which would share its owner's stay-on-top band: another
// application activated over the viewer covers it.
TLogForm::TLogForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setFont(InterfaceFont());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StatusBar1 = new QStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1);
    layout->addWidget(StatusBar1);

    // Centred on the screen; move() places the frame, so only the size waits for the frame.
    const QRect screen = Platform().screen->ScreenGeometry();
    resize(OuterSize);
    move(screen.x() + (screen.width() - OuterSize.width()) / 2,
         screen.y() + (screen.height() - OuterSize.height()) / 2);
}

void TLogForm::Load(const QString& path) {
    FileName = path;
    setWindowTitle(path);
    Memo1->setPlainText(ReadLogText(path));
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
