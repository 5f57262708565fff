#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QStatusBar;

// The log viewer: a sizeable window showing one log file as read-only text. Its close button
// only hides it; it is destroyed by its button window.
class TLogForm : public QWidget {
    Q_OBJECT

public:
    explicit TLogForm(QWidget* owner);

    // Shows the file's path as the caption and its whole text in Memo1. Throws TessaroError when
    // the file cannot be read or another program still has it open for writing.
    void Load(const QString& path);

    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The path of the file shown.
    QString FileName;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Gives the window its outer size once the window manager has told the frame.
    void FitToFrame();

    bool fitted_ = false;
};
