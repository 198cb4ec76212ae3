#pragma once
// A numeric locale with a decimal comma, for tests that show that numbers in
// texts and files are read and written in the "C" locale whatever the host's.

#include <memory>
#include <string>

namespace orvtest
{

class TempFolder;

// Switches LC_NUMERIC to a comma-decimal locale for its lifetime: an installed
// one (de_DE, fr_FR), or else de_DE compiled with localedef into a temporary
// folder named by LOCPATH. Restores the locale and LOCPATH afterwards. When
// neither works, active() is false and the locale is unchanged; tests that
// need the comma skip then.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return isActive; }

private:
    bool trySet();

    std::string savedLocale;
    std::string savedPath;
    bool hadPath = false;
    bool isActive = false;
    std::unique_ptr<TempFolder> compiled;  // the localedef output, when made
};

}  // namespace orvtest
