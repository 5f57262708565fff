// SPDX-License-Identifier: MIT
#include "Translations.h"

#include "DesktopIntegration.h"

#include <QLocale>

namespace {

UiLanguage installed = UiLanguage::Japanese;

} // namespace

void InstallTranslations(UiLanguage language) {
    if (language == UiLanguage::Japanese) {
        InstallQtTranslations();
    } else {
        InstallQtTranslations(QLocale::system());
        // Built into the program by the build (qt_add_translations), so it is never missing.
        InstallTranslation(QStringLiteral("tessaro"), QLocale(QLocale::English),
                           QStringLiteral(":/i18n"));
    }
    installed = language;
}

UiLanguage TranslationLanguage() {
    return installed;
}
