// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The two kinds of report the user sees: the error message dialog for wrong input and missing
// files, and the application's error report for errors that end an operation. owner is the
// window whose action raised the report (null: none in particular); the box blocks it.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Caption "エラー", error icon, "OK" (default) and "キャンセル" (Escape); the answer is
    // ignored.
    virtual void ShowErrorMessage(QWidget* owner, const QString& text) = 0;
    // Caption "Tessaro", error icon, one "OK" button; text shown exactly as given.
    virtual void ShowErrorReport(QWidget* owner, const QString& text) = 0;
};
