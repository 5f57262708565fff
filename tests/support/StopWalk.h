// SPDX-License-Identifier: MIT
#pragma once

#include "LogLineFinder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// The stops F8 walks to from the top, in order. Each step must move forward: one that does not
// fails the test and ends the walk instead of going round for ever.
inline std::vector<std::uint64_t> NextStops(LogLineFinder& finder,
                                            StopSet set = StopSet::ErrorsAndWarnings) {
    std::vector<std::uint64_t> stops;
    std::uint64_t from = 0;
    for (std::optional<std::uint64_t> stop = finder.NextStop(from, set); stop;
         stop = finder.NextStop(from, set)) {
        if (*stop <= from) {
            ADD_FAILURE() << "the next stop after line " << from << " is line " << *stop;
            break;
        }
        stops.push_back(*stop);
        from = *stop;
    }
    return stops;
}

// The stops Shift+F8 walks to from the line last, in the file's order; each step must move back.
inline std::vector<std::uint64_t> PreviousStops(LogLineFinder& finder, std::uint64_t last,
                                                StopSet set = StopSet::ErrorsAndWarnings) {
    std::vector<std::uint64_t> stops;
    std::uint64_t from = last;
    for (std::optional<std::uint64_t> stop = finder.PreviousStop(from, set); stop;
         stop = finder.PreviousStop(from, set)) {
        if (*stop >= from) {
            ADD_FAILURE() << "the previous stop before line " << from << " is line " << *stop;
            break;
        }
        stops.insert(stops.begin(), *stop);
        from = *stop;
    }
    return stops;
}
