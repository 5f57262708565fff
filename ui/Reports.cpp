#include "Reports.h"

#include "ErrorReportText.h"
#include "MessageSink.h"
#include "PlatformServices.h"

void ReportError(QWidget* owner, const std::exception& error) {
    Platform().messages->ShowErrorReport(owner,
                                         QString::fromStdString(ErrorReportText(error.what())));
}

void ShowErrorMessage(QWidget* owner, const QString& text) {
    Platform().messages->ShowErrorMessage(owner, text);
}
