// SPDX-License-Identifier: MIT
#pragma once

#include "UiLanguage.h"

// Installs the program's texts in the given language, once the application object exists:
// Japanese, in which they are written, with Qt's own texts in Japanese as well; English from the
// translation built into the program, with Qt's own texts in the desktop's language.
void InstallTranslations(UiLanguage language);

// The language installed; Japanese until another is.
UiLanguage TranslationLanguage();
