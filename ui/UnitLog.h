#pragma once

#include <QString>
#include <QWidget>

class LogDocument;
class QStatusBar;
class TLogView;

// The log viewer: a sizeable window showing one log file as read-only text. Its close button
// only hides it; it is destroyed by its button window.
class TLogForm : public QWidget {
    Q_OBJECT

public:
    explicit TLogForm(QWidget* owner);

    // Shows the file's path as the caption and its text in Memo1, indexed in the background.
    // Throws TessaroError when the file cannot be opened or another program still has it open for
    // writing.
    void Load(const QString& path);

    TLogView* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The path of the file shown.
    QString FileName;
    // The file's lines; none until loaded.
    LogDocument* Document = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Gives the window its outer size once the window manager has told the frame.
    void FitToFrame();
    // Opens a TeX log at its first error, or at its end where TeX gives its verdict, until the
    // user moves; shows how far reading is, then TeX's counts.
    void DocumentUpdated();
    void ShowStatus();

    bool fitted_ = false;
    bool copyCut_ = false;
};
