#include "platform/locale/platformlocale.h"

#include <langinfo.h>
#include <locale.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/files/platformfolders.h"

namespace
{

struct IsoName
{
    const char* code;
    const char* name;
};

// ISO 639 codes (two- and three-letter forms glibc uses) to the names of the
// program's language table. Brazilian Portuguese is told apart by its region.
constexpr IsoName kIsoNames[] = {
    {"en", "English"},    {"de", "German"},     {"fr", "French"},     {"ja", "Japanese"},   {"es", "Spanish"},
    {"it", "Italian"},    {"ar", "Arabic"},     {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"zh", "Chinese"},
    {"cs", "Czech"},      {"da", "Danish"},     {"el", "Greek"},      {"fi", "Finnish"},    {"he", "Hebrew"},
    {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},  {"ko", "Korean"},     {"nl", "Dutch"},
    {"no", "Norwegian"},  {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"hr", "Croatian"},   {"sr", "Serbian"},    {"sk", "Slovak"},
    {"sq", "Albanian"},   {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"ur", "Urdu"},
    {"id", "Indonesian"}, {"uk", "Ukrainian"},  {"be", "Belarusian"}, {"sl", "Slovenian"},  {"et", "Estonian"},
    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"fa", "Farsi"},      {"vi", "Vietnamese"}, {"hy", "Armenian"},
    {"az", "Azeri"},      {"eu", "Basque"},     {"mk", "Macedonian"}, {"af", "Afrikaans"},  {"fo", "Faeroese"},
    {"hi", "Hindi"},      {"ms", "Malay"},
};

std::mutex gOverrideLock;
std::optional<PlatformLocale::Answers> gOverride;

std::optional<PlatformLocale::Answers> currentOverride()
{
    std::lock_guard<std::mutex> lock(gOverrideLock);
    return gOverride;
}

// The first non-empty value of the locale variables that name the
// language of messages.
const char* messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value && value[0])
            return value;
    }
    return nullptr;
}

void appendName(std::vector<std::string>& names, const std::string& locale)
{
    std::string name = PlatformLocale::languageNameForLocale(locale.c_str());
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The table name of a localisation folder's name: an English name as it
// stands ("German"), else the name of its ISO code ("de", "pt_BR").
std::string localizationName(const std::string& folderName)
{
    for (const IsoName& entry : kIsoNames)
        if (folderName == entry.name)
            return folderName;
    if (folderName == "Brazilian Portuguese")
        return folderName;
    return PlatformLocale::languageNameForLocale(folderName.c_str());
}

// The languages the bundle holds localisations for: its
// Contents/Resources/<language>.lproj folders. Empty for a program without
// a bundle and for a bundle without such folders.
std::vector<std::string> bundleLocalizations()
{
    std::vector<std::string> names;
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    if (contents.empty())
        return names;
    DIR* folder = ::opendir((contents + "/Resources").c_str());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string file = entry->d_name;
        const std::string extension = ".lproj";
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::string name = localizationName(file.substr(0, file.size() - extension.size()));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

// The user's languages as table names, most preferred first.
std::vector<std::string> userLanguages()
{
    std::vector<std::string> names;
    const char* list = std::getenv("LANGUAGE");
    if (list && list[0])
    {
        std::string all(list);
        size_t start = 0;
        while (start <= all.size())
        {
            size_t colon = all.find(':', start);
            if (colon == std::string::npos)
                colon = all.size();
            if (colon > start)
                appendName(names, all.substr(start, colon - start));
            start = colon + 1;
        }
        if (!names.empty())
            return names;
    }
    if (const char* locale = messagesLocale())
        appendName(names, locale);
    return names;
}

}  // namespace

std::string PlatformLocale::languageNameForLocale(const char* locale)
{
    if (!locale)
        return {};
    // language[_territory][.codeset][@modifier]
    size_t length = std::strcspn(locale, "_.@");
    std::string language(locale, length);
    for (char& c : language)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (language == "pt" && std::strncmp(locale + length, "_BR", 3) == 0)
        return "Brazilian Portuguese";
    for (const IsoName& entry : kIsoNames)
        if (language == entry.code)
            return entry.name;
    return {};
}

std::vector<std::string> PlatformLocale::getPreferredLocalizations()
{
    if (auto answers = currentOverride())
        return answers->preferredLocalizations;
    // The one localisation the bundle would use: the user's most preferred
    // language that it offers. A bundle without localisation folders (the
    // program's texts come from its own dictionary) and a program without
    // a bundle offer every language.
    const std::vector<std::string> offered = bundleLocalizations();
    for (const std::string& name : userLanguages())
        if (offered.empty() || std::find(offered.begin(), offered.end(), name) != offered.end())
            return {name};
    return {};
}

std::vector<std::string> PlatformLocale::getUserLanguages()
{
    if (auto answers = currentOverride())
        return answers->preferredLocalizations;
    return userLanguages();
}

bool PlatformLocale::isJapaneseTextEncoding()
{
    if (auto answers = currentOverride())
        return answers->japaneseTextEncoding;
    std::vector<std::string> names = userLanguages();
    return !names.empty() && names.front() == "Japanese";
}

int32_t PlatformLocale::getMeasurementSystem()
{
    if (auto answers = currentOverride())
        return answers->measurementSystem;
    // A locale object of its own: the process-wide locale stays untouched.
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return -1;
    const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    int32_t system = -1;
    if (value)
    {
        if (value[0] == 1)
            system = 1;
        else if (value[0] == 2)
            system = 0;
    }
    freelocale(locale);
    return system;
}

void PlatformLocale::setOverride(const Answers* answers)
{
    std::lock_guard<std::mutex> lock(gOverrideLock);
    if (answers)
        gOverride = *answers;
    else
        gOverride.reset();
}
