// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

// The settings file and the launcher speak UTF-8 byte strings; the windows speak QString.
inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}
inline QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
