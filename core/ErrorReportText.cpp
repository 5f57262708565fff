// SPDX-License-Identifier: MIT
#include "ErrorReportText.h"

std::string ErrorReportText(std::string_view text) {
    std::string shown(text);
    // The cast makes bytes from 0x80 up compare above "." where char is signed.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') {
        shown += '.';
    }
    return shown;
}
