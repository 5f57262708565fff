// SPDX-License-Identifier: MIT
// Outcome reports as they arrive on the channel, whatever their bytes. A message is taken only
// when it is exactly the text form of the report it gives; everything else is refused.
#include "RunOutcome.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    if (const auto report = ParseOutcomeReport(message)) {
        const std::string text = FormatOutcomeReport(*report);
        if (text != message && text.substr(0, text.size() - 1) != message) {
            std::fprintf(stderr, "property violated: a report taken from other bytes\n");
            std::abort();
        }
    }
    return 0;
}
