// SPDX-License-Identifier: MIT
#include "UiLanguage.h"

#include <cstdlib>
#include <string_view>

namespace {

// Chooses between Japanese and English from the locale variables. CurrentLocaleVariables copies
// the environment into a struct, and ChooseUiLanguage works from that struct alone. None is kept
// apart from Other so that "C" in the LANGUAGE list leaves the choice open while "de" can settle
// it as English.
enum class Named { None, Japanese, English, Other };

// What one locale name ("ja_JP.UTF-8", "en", "C", "de_DE@euro") names.
Named NamedLanguage(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language.empty() || language == "C" || language == "POSIX") {
        return Named::None;
    }
    if (language == "ja") {
        return Named::Japanese;
    }
    return language == "en" ? Named::English : Named::Other;
}

UiLanguage LanguageOf(Named named) {
    return named == Named::English || named == Named::Other ? UiLanguage::English
                                                            : UiLanguage::Japanese;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value != nullptr ? value : "";
}

} // namespace

UiLanguage ChooseUiLanguage(const LocaleVariables& variables) {
    Named listed = Named::None;
    std::string_view rest = variables.language;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const Named named = NamedLanguage(rest.substr(0, colon));
        if (named == Named::Japanese || named == Named::English) {
            return LanguageOf(named);
        }
        // Keeps the first entry that names some other language: "de:fr" ends as English, while
        // "de:ja" still returns Japanese from the test above.
        listed = listed == Named::None ? named : listed;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (listed != Named::None) {
        return LanguageOf(listed);
    }
    for (const std::string* locale : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
        // The first non-empty variable decides even when it names no language: LC_ALL "C" with
        // LANG "en_US" gives Japanese.
        if (!locale->empty()) {
            return LanguageOf(NamedLanguage(*locale));
        }
    }
    return UiLanguage::Japanese;
}

LocaleVariables CurrentLocaleVariables() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}
