// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The language of the program's texts. Japanese is the program's own language, in which every
// text is written; English serves every desktop that asks for another language.
enum class UiLanguage { Japanese, English };

// The locale variables that choose the language, as the environment holds them (empty when unset).
struct LocaleVariables {
    std::string language{};   // LANGUAGE: a colon-separated list of preferences
    std::string lcAll{};      // LC_ALL
    std::string lcMessages{}; // LC_MESSAGES
    std::string lang{};       // LANG
};

// The language the desktop asks for, read as Qt reads it for its own texts: LANGUAGE when set,
// else the first of LC_ALL, LC_MESSAGES and LANG that is set. Japanese for "ja", English for any
// other language, Japanese when none is set ("C", "POSIX", "C.UTF-8"). In LANGUAGE the first
// entry that names Japanese or English wins, as a list of preferences does for gettext.
UiLanguage ChooseUiLanguage(const LocaleVariables& variables);

// The locale variables of this process.
LocaleVariables CurrentLocaleVariables();
