// SPDX-License-Identifier: MIT
#pragma once

#include "SettingsStore.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

// The settings file's bytes, held in memory so that a test sees every byte the writer produced;
// a test can make reading or storing fail.
struct MemoryFile {
    std::optional<std::string> contents;
    bool unreadable = false;
    std::function<void()> failStore;
    int loads = 0;    // reads of the whole file
    int replaces = 0; // stores of new contents
};

// A settings store on a MemoryFile that the caller keeps.
class MemorySettingsStore final : public SettingsStore {
public:
    explicit MemorySettingsStore(MemoryFile& file) : file_(file) {}

    std::optional<std::string> Load() const override {
        if (file_.unreadable) {
            throw SettingsStoreError("cannot read");
        }
        ++file_.loads;
        return file_.contents;
    }

    void Modify(const Edit& edit) override {
        std::optional<std::string> next = edit(Load());
        if (!next) {
            return;
        }
        if (file_.failStore) {
            file_.failStore();
        }
        file_.contents = std::move(next);
        ++file_.replaces;
    }

private:
    MemoryFile& file_;
};
