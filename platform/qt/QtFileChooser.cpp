// SPDX-License-Identifier: MIT
#include "QtFileChooser.h"

#include <QFileDialog>

// Runs a dialog in its own event loop until the user answers, then returns the first selected
// path.
std::optional<QString> QtFileChooser::ChooseFile(QWidget* owner, const FileChoice& choice) {
    QFileDialog dialog(owner, choice.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist yet; ExistingFile refuses it.
    dialog.setFileMode(choice.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(choice.filter);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!choice.presetName.isEmpty()) {
        dialog.selectFile(choice.presetName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}
