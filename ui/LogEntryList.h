// SPDX-License-Identifier: MIT
#pragma once

#include "LogDocument.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// The log viewer's list of errors, warnings and boxes with their file, line and message; each
// kind can be shown or hidden.
class TLogEntryList : public QWidget {
    Q_OBJECT

public:
    explicit TLogEntryList(QWidget* parent);

    // Shows these entries; the log's file names are decoded by decode.
    void Fill(const std::vector<LogDocument::Entry>& entries, LogDocument* document);
    void Clear();

signals:
    // An entry was chosen: its line is to be shown.
    void Chosen(std::uint64_t line);
    // Enter or a double click on an entry: its source is to be opened.
    void Activated(std::uint64_t line);

private:
    void ApplyKinds();

    // The parts carry these names as object names.
    QTreeWidget* Tree = nullptr;
    // ErrorKind, WarningKind, BoxKind: エラー, 警告, ボックス.
    std::array<QCheckBox*, 3> Kinds{};
};
