#pragma once

#include <QString>

// The two kinds of report the user sees: the error message dialog for wrong input and missing
// files, and the application's error report for errors that end an operation.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Caption "エラー", error icon, "OK" (default) and "キャンセル" (Escape); the answer is
    // ignored.
    virtual void ShowErrorMessage(const QString& text) = 0;
    // Caption "Tessaro", error icon, one "OK" button; text shown exactly as given.
    virtual void ShowErrorReport(const QString& text) = 0;
};
