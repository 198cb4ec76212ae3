/*
 * Creates a uniquely named scratch folder and deletes it recursively on destruction; an empty root
 * marks failure, and then nothing is removed.
 */
#include "testsupport/tempfolder.h"

#include <stdlib.h>

#include <system_error>

namespace orvtest
{

TempFolder::TempFolder(const char* prefix)
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    std::string pattern = (temporary / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern names the real folder once it
    // succeeds.
    if (::mkdtemp(pattern.data()))
        root = pattern;
}

TempFolder::~TempFolder()
{
    if (root.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace orvtest
