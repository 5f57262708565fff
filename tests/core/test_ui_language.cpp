// SPDX-License-Identifier: MIT
#include "UiLanguage.h"

#include <gtest/gtest.h>

// Passes sets of locale variables to ChooseUiLanguage and checks whether Japanese or English comes
// out, including which variable wins when several are set.
TEST(UiLanguage, FollowsTheDesktopsLanguage) {
    struct Case {
        const char* name;
        LocaleVariables variables;
        UiLanguage language;
    };
    constexpr UiLanguage Ja = UiLanguage::Japanese;
    constexpr UiLanguage En = UiLanguage::English;
    // LANGUAGE goes before LC_ALL, then LC_MESSAGES, then LANG. With nothing set, or C or POSIX
    // deciding, the result is Japanese; other locales than Japanese give English. LANGUAGE is a
    // list whose first Japanese or English entry wins, so "de:ja:en" gives Japanese. If it has
    // entries but none of these, as in "de:fr" or "C", the result is English without a look at
    // LANG.
    const Case cases[] = {
        {"nothing set", {}, Ja},
        {"C", {.lang = "C"}, Ja},
        {"POSIX", {.lcAll = "POSIX"}, Ja},
        {"C.UTF-8", {.lang = "C.UTF-8"}, Ja},
        {"Japanese", {.lang = "ja_JP.UTF-8"}, Ja},
        {"Japanese, EUC-JP", {.lang = "ja_JP.eucJP"}, Ja},
        {"bare ja", {.lang = "ja"}, Ja},
        {"English", {.lang = "en_US.UTF-8"}, En},
        {"British English", {.lang = "en_GB"}, En},
        {"German", {.lang = "de_DE.UTF-8"}, En},
        {"French with modifier", {.lang = "fr_FR@euro"}, En},
        {"LC_MESSAGES over LANG", {.lcMessages = "ja_JP.UTF-8", .lang = "en_US.UTF-8"}, Ja},
        {"LC_ALL over LC_MESSAGES", {.lcAll = "de_DE.UTF-8", .lcMessages = "ja_JP.UTF-8"}, En},
        {"LC_ALL C over LANG", {.lcAll = "C.UTF-8", .lang = "en_US.UTF-8"}, Ja},
        {"LANGUAGE over LC_ALL", {.language = "en", .lcAll = "ja_JP.UTF-8"}, En},
        {"LANGUAGE Japanese", {.language = "ja", .lang = "en_US.UTF-8"}, Ja},
        {"LANGUAGE: first known wins", {.language = "de:ja:en", .lang = "en_US.UTF-8"}, Ja},
        {"LANGUAGE: English before Japanese", {.language = "en_GB:ja"}, En},
        {"LANGUAGE: only unknown", {.language = "de:fr", .lang = "ja_JP.UTF-8"}, En},
        {"LANGUAGE: empty entries", {.language = "::ja", .lang = "en_US.UTF-8"}, Ja},
        {"LANGUAGE: only C", {.language = "C", .lang = "en_US.UTF-8"}, En},
        {"not a language name", {.lang = "xx"}, En},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseUiLanguage(c.variables), c.language) << c.name;
    }
}
