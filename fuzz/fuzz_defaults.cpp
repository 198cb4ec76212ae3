// The defaults store's files: the XML form ("Defaults", groups and
// auto-saver states) read into a pool and loaded, and the legacy binary
// file "<application name> Defaults" imported from the settings folder.

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/files/platformfolders.h"

namespace
{

constexpr const char* kApplication = "OrveluneFuzz";

std::string preferencesFolder()
{
    return fuzzinput::scratchFolder() + "/Prefs";
}

// Runs once per process, from the static in the entry point. The folder is created before the
// override names it. The same constant is used for the platform folders, the application name and
// the legacy file's name, so the three must stay in step for the import to look for the file
// written below.
bool prepare()
{
    std::filesystem::create_directories(preferencesFolder());
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, preferencesFolder().c_str());
    PlatformFolders::start(kApplication);
    setApplicationName(kApplication);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = prepare();
    (void)prepared;
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    // A new pool for each input, so no entries carry over from the previous one.
    FDefaultPool pool;
    if (input.choice == 0)
    {
        CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        FXmlArchive archive(stream.get(), false);
        // On failure the pool stays empty, yet the load and lookups below still run on it.
        if (archive.readAttributes(FDefaultPool::kRootName, tree.get()))
            pool.readFromAttributes(*tree);
    }
    else
    {
        // Gives "OrveluneFuzz Defaults" inside the Prefs folder.
        const std::string path = preferencesFolder() + "/" + kApplication + " Defaults";
        if (!fuzzinput::writeFile(path, input.data, input.size))
            return 0;
        pool.importLegacyFile(INT32_MAX);
        // Deleted once imported, so neither the load below nor a later input finds this legacy
        // file.
        std::filesystem::remove(path);
    }
    pool.load();
    int32_t value = 0;
    pool.getInt("GApplication", "Undo Depth", &value);
    pool.getGroup("Window", 3, false);
    return 0;
}
