// SPDX-License-Identifier: MIT
// A second program for the end-to-end tests, standing in for a file manager: a small window
// titled "drag source" that starts an X drag-and-drop of the files named on its command line as
// soon as the left button is pressed on it.
// Usage: e2e_drag_source STATUS-FILE PATH... (absolute paths)
// It appends one line to STATUS-FILE for each step the test waits on: "accepted" when the window
// under the pointer accepts the drop, "finished copy" or "finished ignore" when the drag ends.
// It keeps running after the drag, because the target fetches the dropped data from it only after
// the drop; the test ends it.
#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <utility>

namespace {

class DragSource final : public QWidget {
public:
    DragSource(QString statusPath, QList<QUrl> urls)
        : statusPath_(std::move(statusPath)), urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        auto* files = new QMimeData;
        files->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(files);
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                Note("accepted");
            }
        });
        const Qt::DropAction result = drag->exec(Qt::CopyAction);
        Note(result == Qt::CopyAction ? "finished copy" : "finished ignore");
    }

private:
    void Note(const char* line) const {
        QFile status(statusPath_);
        if (status.open(QIODevice::Append)) {
            status.write(line);
            status.write("\n");
        }
    }

    QString statusPath_;
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: e2e_drag_source STATUS-FILE PATH...\n", stderr);
        return 2;
    }
    QList<QUrl> urls;
    for (int i = 2; i < argc; ++i) {
        // The path's own bytes, percent-encoded as a file manager sends them: a name that is not
        // UTF-8 still names its file.
        urls.push_back(QUrl::fromEncoded("file://" + QByteArray(argv[i]).toPercentEncoding("/")));
    }
    DragSource window(arguments.at(1), urls);
    window.move(700, 300);
    window.show();
    return QApplication::exec();
}
