// SPDX-License-Identifier: MIT
#pragma once

#include "FileChooser.h"

// The desktop's file-open dialog, modal to its owner window.
class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget* owner, const FileChoice& choice) override;
};
