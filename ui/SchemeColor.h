// SPDX-License-Identifier: MIT
#pragma once

#include "ColorSchemes.h"

#include <QColor>

// Converts a scheme colour to an opaque QColor, channel by channel.
inline QColor ToQColor(SchemeColor color) {
    return QColor(color.Red(), color.Green(), color.Blue());
}
