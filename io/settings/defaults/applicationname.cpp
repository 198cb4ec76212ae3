#include "io/settings/defaults/applicationname.h"

#include <string>

namespace
{

// Built on first use, so the name may be set from any static initialiser.
std::string& applicationName()
{
    static std::string name;
    return name;
}

}  // namespace

const char* getApplicationName()
{
    return applicationName().c_str();
}

void setApplicationName(const char* name)
{
    applicationName() = name ? name : "";
}
