// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The text the application's error report shows for an error: a "." is appended when the last
// byte compares above "." (so always after a multi-byte character; never after ")" or ".").
std::string ErrorReportText(std::string_view text);
