// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

// An error that ends the current user operation and is shown by the application's error report.
class TessaroError : public std::runtime_error {
public:
    explicit TessaroError(const std::string& text) : std::runtime_error(text) {}
};
