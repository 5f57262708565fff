// SPDX-License-Identifier: MIT
#pragma once

#include "SettingsStore.h"

#include <string>

// The settings file on disk. A change is written to a temporary file in the same folder, flushed
// and renamed over the old file (through symbolic links to their final target, which is created
// when missing; keeping the file's mode). A folder that refuses new files but holds a file that
// may be written gets the change written into the file itself, flushed. Writers hold an
// exclusive lock on "<file>.lock" (when it exists or can be made) and on the file itself, and
// readers a shared one on the file, so that running copies never interleave. Each writer first
// removes the temporary files of writers that died before their rename.
class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path);

    // Removes the temporary files that writers which died before their rename left, as every
    // write does first; for the start of the program, which may not write for a long time.
    void RemoveLeftovers();

    std::optional<std::string> Load() const override;
    void Modify(const Edit& edit) override;

private:
    std::string path_;
};
