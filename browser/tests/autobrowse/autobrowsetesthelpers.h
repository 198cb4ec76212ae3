#pragma once
// What the auto-browse scan and tree tests share: the content-archive
// fixture with the browse database on its scratch settings folder, the
// database rows as texts, and native paths of scratch items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/sqlite/sqlitedatabase.h"

namespace autobrowsetest
{

class AutoBrowseFixture : public archivetest::ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        AutoBrowseDB::deleteInstance();
        // The scan window keeps its path in the defaults pool, which may
        // outlive this test.
        FDefaultPool::get()->removeGroup(AutoBrowseController::kDefaultsGroup, 0);
        startuptables::runInitializer("AutoBrowseController");
        db = AutoBrowseDB::instance();
        ASSERT_TRUE(db->isOpen());
    }
    void TearDown() override
    {
        AutoBrowseDB::deleteInstance();
        FDefaultPool::get()->removeGroup(AutoBrowseController::kDefaultsGroup, 0);
        ArchiveFixture::TearDown();
    }

    // "path" or "path|categ" of every row matching the condition, sorted.
    std::vector<std::string> rows(const std::string& condition = "1", bool withCateg = false) const
    {
        Sqlite::Query query(*db->getDatabase(),
                            ("select path, categ from files where " + condition + " order by path").c_str());
        std::vector<std::string> found;
        while (query.next())
            found.push_back(std::string(query.getString(0)) +
                            (withCateg ? "|" + std::to_string(query.getInt(1)) : std::string()));
        return found;
    }
    static FNPath folderPath(const std::string& native)
    {
        return FNPath::FNPathFromNative(native.c_str(), FPath::kFolder);
    }
    static FNPath filePath(const std::string& native) { return FNPath::FNPathFromNative(native.c_str(), FPath::kFile); }
    // Records a file row below its folders and brings the masks up to date.
    void insertRow(const FPath& file, int32_t categ = -1)
    {
        CmRef<FPath> folder = CmRef<FPath>::adopt(cmCast<FPath>(file.clone()));
        folder->ascend();
        FolderStack stack(*folder);
        db->insertFile(file, categ, stack);
        db->updateFolderFileTypes(*folder);
    }

    AutoBrowseDB* db = nullptr;
};

}  // namespace autobrowsetest
