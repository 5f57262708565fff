// SPDX-License-Identifier: MIT
#pragma once

#include "MessageSink.h"

// Shows the reports as modal message boxes centred on the screen, above every window of the
// program, their texts as plain text.
class QtMessageSink final : public MessageSink {
public:
    void ShowErrorMessage(QWidget* owner, const QString& text) override;
    void ShowErrorReport(QWidget* owner, const QString& text) override;
};
