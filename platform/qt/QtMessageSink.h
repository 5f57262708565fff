#pragma once

#include "MessageSink.h"

// Shows the reports as modal message boxes centred on the screen.
class QtMessageSink final : public MessageSink {
public:
    void ShowErrorMessage(const QString& text) override;
    void ShowErrorReport(const QString& text) override;
};
