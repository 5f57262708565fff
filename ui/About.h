// SPDX-License-Identifier: MIT
#pragma once

#include "Version.h"

#include <QString>
#include <QtGlobal>

// Who makes Tessaro and where to reach them; shown on the version page of the program-wide
// settings dialog.
namespace About {
inline const QString ProductName = QStringLiteral("Tessaro");
inline const QString Version = QStringLiteral("Ver. " TESSARO_VERSION);
inline const QString MakerName = QStringLiteral("Tessaro developers");
inline const QString Credit = QStringLiteral("Copyright © ") + MakerName;
inline const QString HomePage = QStringLiteral("https://tessaro.example.org/");
inline const QString MailAddress = QStringLiteral("tessaro@example.org");
// Translated where it is used.
inline const char* const MailSubject = QT_TRANSLATE_NOOP("About", "Tessaro のユーザーより");
} // namespace About
