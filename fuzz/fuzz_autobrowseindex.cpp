// fuzz-links: orv_instrument
// The auto-browse path index file: any bytes as "autobrowse3.bin", loaded,
// its folder tree walked with a filter, its files looked up and removed
// again, and the index written back.

#include <cstdint>
#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowseentry.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/nodes/browsernodefilter.h"
#include "fuzz/fuzzinput.h"
#include "io/paths/fpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzzinput::scratchFolder();
    if (folder.empty())
        return 0;
    const std::string file = folder + "/autobrowse3.bin";
    if (!fuzzinput::writeFile(file, data, size))
        return 0;
    AutoBrowseIndex index(file.c_str());
    if (!index.load())
        return 0;
    BrowserNodeFilter filter;
    index.getRoot().matchesFilter(filter);
    const CmOrderedArray& entries = index.getEntries();
    for (int32_t count = 0; count < 64 && entries.getCount() > 0; count++)
    {
        const AutoBrowseEntry* entry = cmCast<AutoBrowseEntry>(entries.at(0));
        if (!entry || !entry->getPath())
            break;
        CmRef<FPath> path = CmRef<FPath>::adopt(static_cast<FPath*>(entry->getPath()->clone()));
        index.valueOf(path->getName());
        index.findEntry(*path);
        const int32_t before = entries.getCount();
        index.removePath(*path);
        if (entries.getCount() == before)
            break;
    }
    return 0;
}
