// fuzz-links: orv_instrument
// The browse database file: any bytes as "autobrowse2.db", opened (checked,
// and set aside for a fresh one when damaged; its archive roots and
// file-type codes read back), its rows listed and walked, the stored texts
// turned into paths again, the file finder's lookups and one batch of
// changes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/nodes/browsernodefilter.h"
#include "fuzz/fuzzinput.h"
#include "io/paths/fpath.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Lists the children of every folder row below the row's path, a few levels
// deep, and asks the folder lookups about each. A database may list a folder
// among its own children, so the walk visits at most `budget` folders in
// all: per level alone it would grow as 64 to the power of the depth.
void walkRows(AutoBrowseDB& db, AutoBrowseDB::RowIterator& rows, int depth, int& budget)
{
    AutoBrowseDB::Row row;
    BrowserNodeFilter filter;
    for (int count = 0; count < 64 && budget > 0 && rows.next(row); count++)
    {
        if (!row.path || !row.isFolder || depth > 3)
            continue;
        --budget;
        db.folderHasMatches(filter, *row.path);
        AutoBrowseDB::RowIterator children(db, *row.path);
        walkRows(db, children, depth + 1, budget);
    }
}

void ignoreLine(const char*) {}

int32_t cancelChooser(const char*, const std::vector<FString>&, int32_t&, bool&)
{
    return AutoBrowseFileFinder::kCancel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzzinput::scratchFolder();
    if (folder.empty())
        return 0;
    const std::string file = folder + "/autobrowse2.db";
    if (!fuzzinput::writeFile(file, data, size))
        return 0;
    // A damaged file is kept aside each run: gone before the next one, so
    // that the names never run out.
    for (const char* suffix : {"", "-journal"})
        std::remove((file + ".damaged" + suffix).c_str());
    static const bool quiet =
        (AutoBrowseDB::setLogSink(&ignoreLine), AutoBrowseFileFinder::setChooser(&cancelChooser), true);
    (void)quiet;
    AutoBrowseDB db(file.c_str(), 0);
    if (!db.isOpen())
        return 0;
    AutoBrowseDB::RowIterator top(db);
    int budget = 256;
    walkRows(db, top, 0, budget);
    std::vector<int32_t> categories;
    db.listArchiveCategories(categories);
    db.getFileTypeCode("wav");
    CmRef<FPath> root = CmRef<FPath>::adopt(makePathFromDatabaseString("/", true));
    db.updateFolderFileTypes(*root);
    CmRef<FPath> found = CmRef<FPath>::adopt(db.findFirstPathByFilename("a.wav"));
    AutoBrowseDB::FileFinder finder(db);
    CmRef<FPath> chosen = CmRef<FPath>::adopt(finder.chooseLocation("a.wav", VstPath("/x/a.wav")));

    CmRef<FPath> added = CmRef<FPath>::adopt(makePathFromDatabaseString("/a/b/c.wav", false));
    CmRef<FPath> parent = CmRef<FPath>::adopt(makePathFromDatabaseString("/a/b", true));
    CmRef<FPath> moved = CmRef<FPath>::adopt(makePathFromDatabaseString("/a/d", true));
    db.beginTransaction();
    FolderStack stack(*parent);
    db.insertFile(*added, 1, stack);
    db.updateFolderFileTypes(*parent);
    db.renameOrMove(*parent, *moved);
    db.removePath(*moved);
    db.commitTransaction();
    return 0;
}
