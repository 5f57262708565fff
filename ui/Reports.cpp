#include "Reports.h"

#include "ErrorReportText.h"
#include "MessageSink.h"
#include "PlatformServices.h"

void ReportError(const std::exception& error) {
    Platform().messages->ShowErrorReport(QString::fromStdString(ErrorReportText(error.what())));
}

void ShowErrorMessage(const QString& text) {
    Platform().messages->ShowErrorMessage(text);
}
