#include "product/bundle/librarystartup.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "base/hooks/fhooklists.h"
#include "base/hooks/fstartup.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmref.h"
#include "editor/schemes/vexorascheme.h"
#include "engine/categories/vspatchcategorycache.h"
#include "engine/categories/vspatchcategoryindex.h"
#include "engine/sampler/programfileprobes.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/icons/uicondict.h"
#include "gui/links/ghtmlbrowser.h"
#include "io/paths/fnpath.h"
#include "io/resources/archiveformatdesc.h"
#include "platform/modules/platformbundle.h"
#include "platform/modules/pluginbundle.h"
#include "platform/system/platformlimits.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr const char* kApplicationTitle = "Orvelune 2";
constexpr const char* kContentName = "Vexora Content";
constexpr uint64_t kOpenFilesWanted = 10240;
constexpr int16_t kResourceFormatVersion = 3;
constexpr int32_t kResourceFormatTag = makeArchiveTag("QtNi");

// The services of one start, in the order they are made. Plain pointers:
// what is still started when the process ends is left to it (no static
// destructor takes the application down after the objects it uses).
struct LibraryServices
{
    bool started = false;
    std::string bundleFolder;
    VSTPluginApplication* application = nullptr;
    FVstFileSystem* fileSystem = nullptr;
    VsPatchCategoryCache* categoryCache = nullptr;
    UIconDict* icons = nullptr;
};
LibraryServices services;

// Empties the slot and drops the count it held.
template<typename T>
void releaseService(T*& service)
{
    CmRef<T> dropped = CmRef<T>::adopt(std::exchange(service, nullptr));
}

// The started flag belongs to the host's main thread, the thread of the
// first start; test builds check every later call against it.
pthread_t startThread{};
bool startThreadKnown = false;

void checkMainThread()
{
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    if (startThreadKnown && !pthread_equal(startThread, pthread_self()))
    {
        std::fprintf(stderr, "Orvelune: library start-up or shut-down off the main thread\n");
        std::abort();
    }
#endif
}

// The engine's program-file category reader in the two forms its users ask
// for: the category index (building an archive's index) and the archive
// descriptions (their category list).
bool readProgramCategoryPair(const VstPath& url, CategoryPair& pair)
{
    int16_t categories[2] = {0, 0};
    if (!accessProgramFileCategory(url, categories, false))
        return false;
    pair.category = categories[0];
    pair.subCategory = categories[1];
    return true;
}

bool readArchiveProgramCategory(const VstPath& url, ArchiveInfo::Category* category)
{
    CategoryPair pair;
    if (!category || !readProgramCategoryPair(url, pair))
        return false;
    category->category = pair.category;
    category->subCategory = pair.subCategory;
    return true;
}

void findBundleAndRaiseLimits()
{
    const std::string image = platformbundle::getImagePathOf(reinterpret_cast<const void*>(&startUpLibrary));
    services.bundleFolder = bundleFolderOfImage(image);
    if (services.bundleFolder.empty())
    {
        std::fprintf(stderr, "Orvelune: the library's own file was not found; no factory presets and no skin\n");
        return;
    }
    // The toolkit's record of the plug-in's bundle (its alerts show the
    // bundle's icon).
    PlatformBundleRef bundle = platformbundle::create(services.bundleFolder.c_str());
    platformbundle::setPluginBundle(bundle);
    if (bundle)
        platformbundle::release(bundle);
    // A refused change keeps the limit the process has.
    PlatformLimits::raiseOpenFilesLimit(kOpenFilesWanted);
    PlatformLimits::raiseStackLimitToHard();
}

void installSchemes()
{
    CmRef<VexoraScheme> scheme = CmRef<VexoraScheme>::adopt(new VexoraScheme);
    UScheme::setMainScheme(scheme.get());
    UScheme::setCurrentScheme(scheme.get());
    CmRef<VexoraDialogScheme> dialog = CmRef<VexoraDialogScheme>::adopt(new VexoraDialogScheme(scheme.get()));
    UScheme::setDialogScheme(dialog.get());
}

void makeFileSystem()
{
    services.fileSystem = new FVstFileSystem;
    FVstFileSystem::setGlobal(services.fileSystem);
    setActiveFileSystem(services.fileSystem);
    services.fileSystem->setFlags(services.fileSystem->getFlags() | FVstFileSystem::kReadInfoOnMount);
    services.categoryCache = new VsPatchCategoryCache;
    services.fileSystem->getListeners().append(services.categoryCache);
    setProgramCategoryCache(services.categoryCache);
    VsPatchCategoryIndex::setProgramCategoryReader(&readProgramCategoryPair);
    ArchiveInfo::setCategoryReader(&readArchiveProgramCategory);
}

void registerResourceFormat()
{
    resourceFileFormatVersion = kResourceFormatVersion;
    // The format list lives as long as the process: a later start finds it.
    if (getArchiveFormatVersion(kResourceFormatTag) != kResourceFormatVersion)
        registerArchiveFormat(kResourceFormatTag, kResourceFormatVersion, true);
}

}  // namespace

std::string bundleFolderOfImage(const std::string& imagePath)
{
    std::string folder = imagePath;
    for (int step = 0; step < 3; ++step)
    {
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return std::string();
        folder.resize(slash);
    }
    return folder;
}

void startUpLibrary()
{
    checkMainThread();
    if (services.started)
        return;
    // The thread of the first start is the main thread; the start-up chains
    // themselves run when the application starts.
    const bool noStop = false;
    FHookLists noHooks;
    runStartupSequence(noStop, noHooks);
    startThread = pthread_self();
    startThreadKnown = true;
    services.started = true;

    findBundleAndRaiseLimits();
    installSchemes();
    services.application = new VSTPluginApplication(kApplicationTitle);
    makeFileSystem();
    services.icons = new UIconDict;
    GHTMLBrowser::startUp();
    services.icons->loadVolumeIcons();
    GActionProcessor::getDefaultProcessor();
    services.application->start();
    registerResourceFormat();
    ArchiveInfoCache::setContentName(kContentName);
}

void shutDownLibrary()
{
    checkMainThread();
    if (!services.started)
    {
        // The class records stay for the life of the process; only the
        // terminators run.
        runTerminators();
        return;
    }
    ArchiveInfo::setCategoryReader(nullptr);
    VsPatchCategoryIndex::setProgramCategoryReader(nullptr);
    setProgramCategoryCache(nullptr);
    setActiveFileSystem(nullptr);
    // Its end takes the category cache off its listeners.
    delete services.fileSystem;
    services.fileSystem = nullptr;
    releaseService(services.categoryCache);
    releaseService(services.icons);
    releaseService(services.application);
    GActionProcessor::releaseDefaultProcessor();
    GHTMLBrowser::shutDown();
    platformbundle::setPluginBundle(nullptr);
    services.bundleFolder.clear();
    services.started = false;
}

bool isLibraryStarted()
{
    return services.started;
}

std::string getPluginBundleFolder()
{
    return services.bundleFolder;
}

FNPath* getSkinPath()
{
    auto* path = new FNPath(FPath::kFolder);
    if (services.bundleFolder.empty() || !path->fromNative(services.bundleFolder.c_str()))
        return path;
    path->descend("Contents", FPath::kFolder);
    path->descend("Resources", FPath::kFolder);
    path->descend("skin.kbw", FPath::kFile);
    return path;
}
