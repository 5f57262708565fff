// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class LogDocument;
class LogFile;
class QFileSystemWatcher;
class QLineEdit;
class QSplitter;
class TLogEntryList;
class QStatusBar;
class QTimer;
class TLogView;

// The log viewer: a sizeable window showing one log file as read-only text. Its close button
// only hides it; it is destroyed by its button window.
class TLogForm : public QWidget {
    Q_OBJECT

public:
    explicit TLogForm(QWidget* owner);

    // Shows the file's path as the caption and its text in Memo1, indexed in the background, and
    // follows the file from then on. Throws TessaroError when the file cannot be opened or another
    // program still has it open for writing.
    void Load(const QString& path);
    // Shows the lines of a file already opened as the file at path, and follows the file: what
    // Load does once it has opened it.
    void Show(const QString& path, std::shared_ptr<const LogFile> file);

    // The path of the file shown.
    const QString& ShownFileName() const { return FileName; }
    // The file's lines; none until loaded. Reading a line reads the file, hence not const.
    LogDocument* ShownDocument() const { return Document; }
    bool EntryListOpen() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Reads the file again (F5, and by itself when the file was rewritten or grew): the user's
    // place stays where the user moved, else the log opens as on loading. A file still being
    // written or gone is tried again a moment later.
    void Reload();
    // Opens the source of the error, warning or box the line is part of at its line in the
    // user's editor (Enter or a double click in the text or the list).
    void OpenSource(std::uint64_t line);
    // Looks for the text of the find bar after (before) the selection (F3, Shift+F3); opens the
    // bar when it is empty.
    void FindNext(bool forward);
    // Opens or folds away the list of errors, warnings and boxes (F4).
    void ToggleEntryList();
    // Gives the window its outer size once the window manager has told the frame.
    void FitToFrame();
    // Opens a TeX log at its first error, or at its end where TeX gives its verdict, until the
    // user moves; shows how far reading is, then TeX's counts.
    void DocumentUpdated();
    void ShowStatus();
    // Starts a reload a moment later, so that a file being written is read once it rests.
    void ReloadSoon();
    void SetDocument(LogDocument* document, bool keepPlace);

    void ShowContextMenu(const QPoint& at);
    void OpenFindBar();
    // Lists the entries once the document is read.
    void FillEntryList();

    // The child widgets carry these names as their object names, by which tests find them.
    TLogView* Memo1 = nullptr;
    // The find bar's text (Ctrl+F), shown below the text while searching.
    QLineEdit* FindEdit = nullptr;
    // The errors, warnings and boxes, below the text.
    TLogEntryList* EntryList = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QString FileName;
    LogDocument* Document = nullptr;

    QSplitter* splitter_ = nullptr;
    int handleWidth_ = 0;
    bool entriesListed_ = false;
    QWidget* findBar_ = nullptr;
    QString findNote_; // what the last search found not
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* reloadTimer_ = nullptr;
    // What the last reload found: nothing yet, a new text, or a file that could not be read.
    enum class ReloadNote : std::uint8_t { None, Reloaded, BeingWritten, Missing };
    ReloadNote reloadNote_ = ReloadNote::None;
    bool fitted_ = false;
    bool copyCut_ = false;
};
