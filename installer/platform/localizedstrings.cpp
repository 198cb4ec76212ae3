/*
 * Finds the text for a key by trying language folders in order of preference. preferredLanguages
 * derives that order from the environment, and the caller passes it to the constructor. Each
 * lookup reads and parses its table file anew, so nothing is cached between calls, and a lookup
 * without a result falls back to the given value or the key.
 */
#include "installer/platform/localizedstrings.h"

#include <algorithm>
#include <utility>

#include "installer/platform/textfile.h"

namespace installer
{

namespace
{

// The size limit handed to readTextFile for one table, 1 MiB.
constexpr std::size_t kMaxStringsBytes = 1024u * 1024u;

}  // namespace

LocalizedStrings::LocalizedStrings(std::string resourcesPath, std::vector<std::string> languages)
    : resourcesFolder(std::move(resourcesPath)), languageOrder(std::move(languages))
{
}

std::vector<std::string> LocalizedStrings::preferredLanguages(const std::function<const char*(const char*)>& getenv)
{
    std::vector<std::string> languages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = getenv(name);
        if (value == nullptr || value[0] == '\0')
            continue;
        std::string locale(value);
        // Cuts at the first "." or "@"; without either, find_first_of gives npos and substr keeps
        // the whole value.
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (!locale.empty() && locale != "C" && locale != "POSIX")
        {
            languages.push_back(locale);
            const std::size_t underscore = locale.find('_');
            if (underscore != std::string::npos && underscore > 0)
            {
                languages.push_back(locale.substr(0, underscore));
            }
        }
        // The first variable that is set decides alone, even when it names no language: LC_ALL=C
        // with LANG=de_DE gives just "en".
        break;
    }
    // "en_US" has already added "en" after itself, so it is not listed twice.
    if (std::find(languages.begin(), languages.end(), "en") == languages.end())
    {
        languages.push_back("en");
    }
    return languages;
}

std::string LocalizedStrings::localizedStringForKey(const std::string& key, const std::string& value,
                                                    const std::string& table) const
{
    const std::string tableName = table.empty() ? "Localizable" : table;
    // A language or table name that would leave the resources folder is
    // not looked up.
    const auto isName = [](const std::string& name)
    { return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".."; };
    if (isName(tableName))
    {
        for (const std::string& language : languageOrder)
        {
            if (!isName(language))
                continue;
            std::string bytes;
            const std::string path = resourcesFolder + "/" + language + ".lproj/" + tableName + ".strings";
            // A table that cannot be read or parsed counts as absent, and the next language gets
            // its turn.
            if (readTextFile(path, kMaxStringsBytes, bytes) != 0)
                continue;
            orv::PlistValue strings;
            if (orv::PlistValue::parseXml(bytes, strings) != 0)
                continue;
            // The first language that has the table answers alone.
            const orv::PlistValue* text = strings.find(key);
            if (text != nullptr && text->kind == orv::PlistValue::Kind::String)
                return text->text;
            // Reached when the table lacks the key or holds something other than a string there;
            // later languages are not asked.
            break;
        }
    }
    return value.empty() ? key : value;
}

}  // namespace installer
