// SPDX-License-Identifier: MIT
#pragma once

#include "LogDialect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where an error, a warning or a box of a log points in the sources, as the tool wrote it.
struct LogEntryPlace {
    std::string file;       // as written in the log; empty where the log does not say
    std::uint64_t line = 0; // 1 and up; 0 where the log does not say
    std::string message;
    bool operator==(const LogEntryPlace&) const = default;
};

// The place and message of the entry whose whole line is given; following holds the whole lines
// after it (a dozen are enough), where TeX gives the line of an error ("l.12 \foo") and makeindex
// its message ("   -- Extra `@'").
LogEntryPlace PlaceOfEntry(LogTool tool, std::string_view whole,
                           const std::vector<std::string>& following);
