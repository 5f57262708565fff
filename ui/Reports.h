#pragma once

#include <QString>
#include <exception>
#include <utility>

// Shows an error that ended an operation through the application's error report.
void ReportError(const std::exception& error);
// The error message dialog for wrong input and missing files.
void ShowErrorMessage(const QString& text);

// Runs a user operation; an error it raises ends it and is shown by the error report, so that no
// exception ever reaches the event loop. Returns whether it completed.
template <typename Operation> bool ReportingErrors(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (const std::exception& error) {
        ReportError(error);
        return false;
    }
}
