// SPDX-License-Identifier: MIT
#pragma once

#include "SettingsStore.h"

#include <string>
#include <system_error>

// Throws SettingsStoreError saying what failed on which file, and why. error is the failing
// call's errno, saved before anything else could change it. The reason's text comes from the
// thread-safe strerror_r (any thread may fail).
[[noreturn]] inline void ThrowStoreFailure(const std::string& what, const std::string& path,
                                           int error) {
    throw SettingsStoreError(what + " " + path + ": " + std::generic_category().message(error));
}
