// SPDX-License-Identifier: MIT
#include "Translations.h"

#include "DesktopIntegration.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

UiLanguage installed = UiLanguage::Japanese;

// Installs one translation; false when it is not there.
bool Install(const QString& name, const QLocale& locale, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

} // namespace

void InstallTranslations(UiLanguage language) {
    if (language == UiLanguage::Japanese) {
        InstallQtTranslations();
    } else {
        Install(QStringLiteral("qtbase"), QLocale::system(),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // Built into the program by the build (qt_add_translations), so it is never missing.
        Install(QStringLiteral("tessaro"), QLocale(QLocale::English), QStringLiteral(":/i18n"));
    }
    installed = language;
}

UiLanguage TranslationLanguage() {
    return installed;
}
