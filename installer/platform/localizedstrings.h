#pragma once

// The program's localized texts: <resources>/<language>.lproj/<table>.strings,
// each a property list holding a dictionary of key to text. The default
// table is "Localizable".

#include <functional>
#include <string>
#include <vector>

#include "platform/preferences/plistvalue.h"

namespace installer
{

class LocalizedStrings
{
public:
    // languages: the folders to try, best first (see preferredLanguages).
    LocalizedStrings(std::string resourcesPath, std::vector<std::string> languages);

    // The language from the first of LC_ALL, LC_MESSAGES and LANG that is set
    // and not empty ("de_DE.UTF-8@euro" gives "de_DE", then "de"), then "en".
    // "C" and "POSIX" name no language. getenv is injected for tests.
    static std::vector<std::string> preferredLanguages(const std::function<const char*(const char*)>& getenv);

    // The text under key in table ("" for the default table) of the first
    // language that has a readable table. Where that table has no text for
    // the key, or no language has the table: value, or key itself when value
    // is empty.
    std::string localizedStringForKey(const std::string& key, const std::string& value,
                                      const std::string& table = {}) const;

private:
    std::string resourcesFolder;
    std::vector<std::string> languageOrder;
};

}  // namespace installer
