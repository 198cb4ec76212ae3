#pragma once
// The fixture of the key-command dialog tests: the dialog fixture with the
// process-wide command manager emptied before and after each test and the
// listing columns of the defaults store put back as they were.

#include "appframework/commandeditor/keylistcolumns.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "io/settings/defaults/fdefaults.h"

class KeyCommandDialogFixture : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        resetManager();
        columnsBefore = CmRef<CmObject>::retain(keylistcolumns::group()->getObject(keylistcolumns::kKey));
    }
    void TearDown() override
    {
        keylistcolumns::group()->setObject(keylistcolumns::kKey, columnsBefore ? columnsBefore->clone() : nullptr);
        columnsBefore = nullptr;
        FMessenger::getGlobal()->dispatchPosted();
        resetManager();
        DialogFixture::TearDown();
    }
    static void resetManager()
    {
        GCommandManager& global = *GCommandManager::instance();
        global.setFlags(GCommandManager::kPersistent);
        global.removeAllCommands();
    }

    GCommandManager& manager = *GCommandManager::instance();
    CmRef<CmObject> columnsBefore;
};
