// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// Failure of the storage underneath the settings file (unreadable, unwritable, lock refused).
class SettingsStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the settings file's bytes live. The file is always read whole and written whole, so a
// reader never sees a half-written file and two writers never interleave.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The current contents, or nothing when the file does not exist.
    // Throws SettingsStoreError when the file exists but cannot be read.
    virtual std::optional<std::string> Load() const = 0;

    // Replaces the contents with edit(current contents) in one step that no other writer of the
    // same file interleaves with; edit owns the contents it gets, so it may change them in place,
    // and returns nothing when they stay as they are: then the file is not written at all.
    // Throws SettingsStoreError, leaving the file as it was, when the current contents cannot be
    // read or the new contents cannot be stored.
    using Edit = std::function<std::optional<std::string>(std::optional<std::string>)>;
    virtual void Modify(const Edit& edit) = 0;
};
