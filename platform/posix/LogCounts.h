// SPDX-License-Identifier: MIT
#pragma once

#include "TexLog.h"

#include <cstdint>
#include <optional>
#include <string>

// Logs larger than this are not read for their counts after a run.
inline constexpr std::uint64_t LargestCountedLog = std::uint64_t{64} * 1024 * 1024;

// The errors, warnings and boxes of the log file, read whole; nothing when it cannot be read, is
// larger than LargestCountedLog or has no digest (see HasDigest).
std::optional<TexCounts> CountLogFile(const std::string& path);
