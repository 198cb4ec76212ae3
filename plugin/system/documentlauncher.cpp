/*
 * Turns what is to be opened into a URL and passes it to one exit, openUrl. openDocumentation
 * builds native paths below the bundle, checks them through the engine's file system and opens the
 * first one found by way of openNativeFile and openFileInBrowser, which adds the file scheme. The
 * search calls itself for English, and a shared nesting counter keeps that inner call from doing
 * so again.
 */
#include "plugin/system/documentlauncher.h"

#include <atomic>
#include <cstring>
#include <string>

#include "base/text/ulanguageinfo.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "platform/files/platformlaunch.h"
#include "plugin/streams/vstpath.h"

namespace
{

// How deep openDocumentation is nested: only the outermost call falls back
// to English.
std::atomic<int> documentationNesting{0};

// Counts a call for as long as its object lives, so the early returns of openDocumentation lower
// the counter too.
class NestingLevel
{
public:
    NestingLevel() : level(++documentationNesting) {}
    ~NestingLevel() { --documentationNesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool isOutermost() const { return level == 1; }

private:
    // The depth at entry, kept because the shared counter changes while an inner call runs.
    int level;
};

// The documentation folder name of the user-interface language.
const char* documentationLanguage()
{
    struct Folder
    {
        const char* code;
        const char* folder;
    };
    static constexpr Folder kFolders[] = {
        {"de", "deu"}, {"fr", "fra"}, {"it", "ita"}, {"es", "esp"}, {"nl", "dut"},
    };
    const char* code = ULanguageInfo::getLanguageCode(ULanguageInfo::getLanguage());
    for (const Folder& folder : kFolders)
        if (code && std::strcmp(code, folder.code) == 0)
            return folder.folder;
    return "eng";
}

bool fileExists(const std::string& nativePath)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return false;
    FNPath path = FNPath::FNPathFromNative(nativePath.c_str(), FPath::kFile);
    return fileSystem->fileExists(path);
}

bool openNativeFile(const std::string& nativePath)
{
    VstPath path;
    return path.setString(nativePath.c_str()) && openFileInBrowser(path);
}

}  // namespace

bool openUrl(const char* url)
{
    return url && url[0] && PlatformLaunch::open(url) == 0;
}

bool openFileInBrowser(const VstPath& path)
{
    std::string url = "file://";
    if (const char* text = path.getString())
        url += text;
    for (char& c : url)
        if (c == '\\')
            c = '/';
    return openUrl(url.c_str());
}

bool openDocumentation(const char* fileName, const char* language)
{
    NestingLevel nesting;
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    if (!fileName || !fileName[0] || contents.empty())
        return false;
    const std::string documentation = contents + "/Documentation/";
    const std::string localised =
        documentation + (language && language[0] ? language : documentationLanguage()) + "/" + fileName;
    if (fileExists(localised))
        return openNativeFile(localised);
    // When the "deu" file is missing, level 1 calls itself for "eng"; that call runs at level 2,
    // skips this step and tries the neutral file before it gives up.
    if (nesting.isOutermost() && openDocumentation(fileName, "eng"))
        return true;
    const std::string neutral = documentation + fileName;
    return fileExists(neutral) && openNativeFile(neutral);
}
