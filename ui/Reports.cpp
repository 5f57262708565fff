// SPDX-License-Identifier: MIT
#include "Reports.h"

#include "ErrorReportText.h"
#include "IniFile.h"
#include "MessageSink.h"
#include "PlatformServices.h"
#include "Utf8.h"

#include <QCoreApplication>

namespace {

// The error's text in the language of the windows; the program's own errors come translated.
std::string ErrorText(const std::exception& error) {
    if (const auto* write = dynamic_cast<const SettingsWriteError*>(&error)) {
        return ToUtf8(QCoreApplication::translate("Reports", "%1 に書き込めません")
                          .arg(FromUtf8(write->Path())));
    }
    return error.what();
}

} // namespace

void ReportError(QWidget* owner, const std::exception& error) {
    Platform().messages->ShowErrorReport(owner, FromUtf8(ErrorReportText(ErrorText(error))));
}

void ShowErrorMessage(QWidget* owner, const QString& text) {
    Platform().messages->ShowErrorMessage(owner, text);
}
