/*
 * Switches LC_NUMERIC in the constructor, first trying the installed locales and then one compiled
 * on the spot, and has the destructor put back the saved locale name and LOCPATH.
 */
#include "testsupport/commalocale.h"

#include <stdlib.h>

#include <clocale>
#include <cstdlib>

#include "testsupport/tempfolder.h"

namespace orvtest
{

// setlocale with a null name only queries. The name is copied into a string because later
// setlocale calls may overwrite the returned text.
CommaLocale::CommaLocale() : savedLocale(std::setlocale(LC_NUMERIC, nullptr))
{
    const char* path = std::getenv("LOCPATH");
    hadPath = path != nullptr;
    savedPath = path ? path : "";
    if (trySet())
        return;
    compiled = std::make_unique<TempFolder>("orv_locale_");
    if (!compiled->isValid())
        return;
    const std::string command = "localedef -i de_DE -f UTF-8 " + compiled->at("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return;
    ::setenv("LOCPATH", compiled->path().c_str(), 1);
    trySet();
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
    if (hadPath)
        ::setenv("LOCPATH", savedPath.c_str(), 1);
    else
        ::unsetenv("LOCPATH");
}

bool CommaLocale::trySet()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            return isActive = true;
    return false;
}

}  // namespace orvtest
