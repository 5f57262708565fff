#pragma once

#include "SettingsStore.h"

#include <string>

// The settings file on disk. A change is written to a temporary file in the same folder, flushed
// and renamed over the old file (through a symbolic link to its target, keeping the file's mode),
// under an exclusive lock on "<file>.lock" that outlives the rename, so that running copies of
// the program never lose each other's keys.
class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path);

    std::optional<std::string> Load() const override;
    void Modify(const Edit& edit) override;

private:
    std::string path_;
};
