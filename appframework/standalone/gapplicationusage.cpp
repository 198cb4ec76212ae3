// The application's usage profile: counting fired commands, the profile
// file in the preferences folder, and sending it to the maker.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/usageprofile.h"
#include "appframework/standalone/usageprofiler.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/text/ftypesstring.h"
#include "base/text/textof.h"
#include "gui/alerts/ualert.h"
#include "gui/language/translatedformat.h"
#include "gui/links/ghtmlbrowser.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"

namespace
{

// Guards the profile list against commands fired on other threads; made on
// first use, destroyed at process exit.
std::recursive_mutex& usageMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

void GApplication::countUsage(const char* kind, const char* name, int32_t count)
{
    std::lock_guard<std::recursive_mutex> guard(usageMutex());
    if (!usageProfiling || !kind || !name || count <= 0)
        return;
    const int32_t caseMode = FTypes::String::getDefaultCaseMode();
    for (const CmLinkedListNode* node = usageProfiles.getHead(); node; node = node->next)
        if (auto* profile = cmCast<UsageProfile>(node->element))
            if (profile->getName().compareCString(name, caseMode) == 0 &&
                profile->getKind().compareCString(kind, caseMode) == 0)
            {
                profile->addCount(count);
                return;
            }
    usageProfiles.append(new UsageProfile(kind, name, count));
}

bool GApplication::loadUsageProfile()
{
    if (!usageProfiling)
        return false;
    UsageProfiler profiler(&usageProfiles);
    return FXmlArchive::loadObjectFromFile(UsageProfiler::kFileName, UsageProfiler::kRootName, &profiler);
}

bool GApplication::saveUsageProfile()
{
    if (!usageProfiling)
        return false;
    UsageProfiler profiler(&usageProfiles);
    return FXmlArchive::saveObjectToFile(UsageProfiler::kFileName, UsageProfiler::kRootName, &profiler, false);
}

void GApplication::sendUsageProfile()
{
    GHTMLBrowser* browser = GHTMLBrowser::getInstance();
    if (!browser || !FFileSystem::instance)
        return;
    int64_t total = 0;
    for (const CmLinkedListNode* node = usageProfiles.getHead(); node; node = node->next)
        if (auto* profile = cmCast<UsageProfile>(node->element))
            total += profile->getCount();
    if (usageProfiles.getCount() < kMinimumProfiles || total < kMinimumActions)
    {
        char message[512];
        std::snprintf(message, sizeof message,
                      translatedFormat("Too few actions, yet (less than %d). Continue working with the program and "
                                       "try again later."),
                      kMinimumActions);
        UAlert::showNoteAlert(message);
        return;
    }
    FNPath profilePath;
    if (!FXmlArchive::getFilePath(UsageProfiler::kFileName, FNPath::kPreferencesFolder, profilePath))
        return;
    // Saved whatever the profiling switch says: the counts are what is sent.
    UsageProfiler profiler(&usageProfiles);
    if (!FXmlArchive::saveObjectToFile(UsageProfiler::kFileName, UsageProfiler::kRootName, &profiler, false))
        return;
    FNPath sentPath(profilePath);
    std::string sentName = UsageProfiler::kSentFileName;
    sentName += ".";
    sentName += textOf(getXmlFileType().getExtension());
    sentPath.setName(sentName.c_str());
    if (FFileSystem::instance->fileExists(sentPath))
        FFileSystem::instance->removeFile(sentPath);
    // The counts are emptied only once the file holds them under its new
    // name: a failed rename keeps them for the next save.
    if (!FFileSystem::instance->rename(profilePath, sentName.c_str()))
        return;
    usageProfiles.removeAll();
    char native[FNPath::kNativeSize];
    sentPath.toNative(native);
    // A mail link carries no attachment; the body names the file to attach.
    std::string body = "Attachment: ";
    body += native;
    browser->mailTo(kUsageProfileAddress, getTitle(), body.c_str());
}
