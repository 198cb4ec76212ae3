/*
 * Finds the content archives a render will read and, where the user has none on disk, lends the
 * process a temporary configuration. The user's recorded archives are tried first, and one that
 * exists ends the search with the environment untouched. Otherwise the built archives are written
 * to a preference store in a fresh private folder, and XDG_CONFIG_HOME is pointed there last. The
 * destructor undoes this, so the object must outlive whatever reads those preferences.
 */
#include "tools/host/hostcontent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/preferences/preferencestore.h"

namespace
{

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The archives recorded for the user, whether they exist or not.
std::vector<std::string> userArchives()
{
    orv::PreferenceStore store;
    std::vector<std::string> keys, archives;
    if (store.copyKeyList(HostContent::kDomain, orv::PreferenceUser::Current, orv::PreferenceHost::Any, keys) != 0)
        return archives;
    for (const std::string& key : keys)
    {
        std::string value;
        if (store.copyValue(key, HostContent::kDomain, orv::PreferenceUser::Current, orv::PreferenceHost::Any, value) ==
            0)
            archives.push_back(value);
    }
    return archives;
}

// The content archives converted beside the bundle, sorted by name.
std::vector<std::string> builtArchives(const std::string& bundleFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> archives;
    std::error_code failure;
    const fs::path folder = fs::path(bundleFolder).parent_path() / HostContent::kBuiltContentFolder;
    // A missing folder sets failure and gives an empty list. An error part way ends the loop but
    // keeps the archives found so far.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure))
    {
        if (entry->path().extension() == ".zov" && isRegularFile(entry->path().string()))
            archives.push_back(entry->path().string());
    }
    // Directory order is unspecified, so sorting keeps the list the same from run to run.
    std::sort(archives.begin(), archives.end());
    return archives;
}

}  // namespace

std::string makeTemporaryFolder(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so pattern
    // then holds the real folder name.
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

bool HostContent::find(const std::string& bundleFolder, std::string& error)
{
    recorded = userArchives();
    if (std::any_of(recorded.begin(), recorded.end(), isRegularFile))
        return true;
    // With a trailing slash, parent_path of "/b/X.component/" would be the bundle itself, not
    // "/b".
    std::string folder = bundleFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::vector<std::string> archives = builtArchives(folder);
    recorded = archives;
    if (archives.empty())
    {
        error = "no piano content: build it with scripts/demo.sh (or the build target orvelune_piano_content) "
                "or install it with contentcopier";
        return false;
    }
    // Saved before privateFolder is set, because the destructor restores from these fields
    // whenever that name is not empty, even after a failed synchronize.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
    {
        hadConfig = true;
        savedConfig = config;
    }
    privateFolder = makeTemporaryFolder("orvelune-host");
    if (privateFolder.empty())
    {
        error = "cannot make a configuration folder for the built piano content";
        return false;
    }
    orv::PreferenceStore store(privateFolder);
    for (const std::string& archive : archives)
        store.setValue(archive, archive, kDomain, orv::PreferenceUser::Current, orv::PreferenceHost::Any);
    if (store.synchronize(kDomain, orv::PreferenceUser::Current, orv::PreferenceHost::Any) != 0)
    {
        error = "cannot record the built piano content in " + privateFolder;
        return false;
    }
    ::setenv("XDG_CONFIG_HOME", privateFolder.c_str(), 1);
    return true;
}

HostContent::~HostContent()
{
    // Empty means that find never changed the environment.
    if (privateFolder.empty())
        return;
    if (hadConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // With an error_code, a failed removal does not throw a filesystem_error out of the
    // destructor.
    std::error_code failure;
    std::filesystem::remove_all(privateFolder, failure);
}
