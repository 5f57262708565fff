// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <exception>
#include <utility>

class QWidget;

// Shows an error that ended an operation through the application's error report, over owner, the
// window whose action raised it.
void ReportError(QWidget* owner, const std::exception& error);
// The error message dialog for wrong input and missing files, over owner.
void ShowErrorMessage(QWidget* owner, const QString& text);

// Runs a user operation of owner; an error it raises ends it and is shown by the error report, so
// that no exception ever reaches the event loop. Returns whether it completed.
template <typename Operation> bool ReportingErrors(QWidget* owner, Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (const std::exception& error) {
        ReportError(owner, error);
        return false;
    }
}
