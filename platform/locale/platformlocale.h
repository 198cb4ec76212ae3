#pragma once
// The user's language settings as the language detection needs them.
//
// The user's languages, in the user's order: the colon list of LANGUAGE,
// else the first set of LC_ALL, LC_MESSAGES and LANG. Each entry
// ("de_DE.UTF-8", "pt_BR", "ja") is mapped from its ISO 639 code to the
// English name the program's language table uses ("German", "Brazilian
// Portuguese", "Japanese"); entries with no name ("C", "POSIX", unknown
// codes) are left out, a name already listed is not repeated.
//
// The preferred localisations are what the bundle would use of them: the
// first of the user's languages that the bundle offers, alone. The bundle
// (the one whose Contents folder the platform knows) offers the languages
// of its Contents/Resources/<language>.lproj folders, named by English name
// or ISO code; a bundle without such folders, and a program without a
// bundle, offer every language.
//
// Tests replace every answer at once with setOverride and put the
// environment's answers back with a null override.

#include <cstdint>
#include <string>
#include <vector>

class PlatformLocale
{
public:
    struct Answers
    {
        std::vector<std::string> preferredLocalizations;
        bool japaneseTextEncoding = false;
        // 0 U.S., 1 metric, -1 unknown.
        int32_t measurementSystem = -1;
    };

    // The bundle's preferred localisation (one English language name), or
    // none when the bundle offers none of the user's languages.
    static std::vector<std::string> getPreferredLocalizations();
    // The user's languages, English names, most preferred first.
    static std::vector<std::string> getUserLanguages();
    // True when the user's first language is Japanese: the application's
    // text encoding is then the Japanese script.
    static bool isJapaneseTextEncoding();
    // The measurement system of the user's LC_MEASUREMENT (glibc): 0 for the
    // U.S. system, 1 for metric, -1 when the locale cannot be loaded or
    // names another system.
    static int32_t getMeasurementSystem();

    // The English name for a locale text's language ("fr_CA.UTF-8" gives
    // "French"); "" when there is none.
    static std::string languageNameForLocale(const char* locale);

    // Copies answers (null: back to the environment's answers).
    static void setOverride(const Answers* answers);
};
