// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

class QWidget;

// What the file-open dialog shows and accepts.
struct FileChoice {
    QString title;
    QString filter; // Qt filter list, entries separated by ";;"
    QString presetName;
    bool mustExist = false;
};

// The file-open dialog; nothing when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> ChooseFile(QWidget* owner, const FileChoice& choice) = 0;
};
