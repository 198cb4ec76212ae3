/*
 * Gives the key-command editor tests their surroundings: a recording tree viewer, a command
 * manager filled from a small table, and a window holding the editor's view. The manager is
 * process-wide, so keysOf reads the same bindings that the controller edits. A test calls editor()
 * first, which makes the controller, builds the view, attaches the viewers and sends the open
 * message; select() depends on that controller. TearDown removes the view, detaches the viewers
 * and drops the controller before the skin and the window go.
 */
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"

#include <fstream>
#include <iterator>

#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/gmacrocommandinformer.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/fstartup.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gkeycommand.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/views/uview.h"

namespace commandeditortest
{

FakeViewer::~FakeViewer()
{
    if (columns)
        columns->release();
}

// The focus is set before changed(1), so a dependent that asks for it during the notice gets the
// new entry. Null clears the focus.
void FakeViewer::selectEntry(GTreeEntry* entry)
{
    focus = entry;
    changed(1);
}

// Takes over the caller's reference: nothing is added here, and the list is released on
// replacement or in the destructor.
void FakeViewer::setColumns(UColumnList* newColumns)
{
    if (columns)
        columns->release();
    columns = newColumns;
}

// The focus is a plain pointer, so it is dropped when a reloading entry contains it. Subjects that
// are not tree entries are ignored.
void FakeViewer::update(CmObject* subject, int32_t)
{
    GTreeEntry* entry = cmCast<GTreeEntry>(subject);
    if (entry && focus && entry->hasFlag(GTreeEntry::kReloading) && entry->containsEntry(focus, true))
        focus = nullptr;
}

// A column "Commands" of width 150 gives "Commands:150". Without a column list the result is
// empty.
std::vector<std::string> FakeViewer::columnNames() const
{
    std::vector<std::string> names;
    for (int32_t position = 0; columns && position < columns->getCount(); position++)
        if (const UColumn* column = columns->getColumn(position))
            names.push_back(std::string(column->getName().text() ? column->getName().text() : "") + ":" +
                            std::to_string(column->getWidth()));
    return names;
}

FilledManager::FilledManager() : manager(*GCommandManager::instance())
{
    static FHookLists noHooks;
    const bool stop = false;
    runStartupSequence(stop, noHooks);
    UKeyCode::initKeyNames();
    manager.setFlags(GCommandManager::kPersistent | GCommandManager::kMacrosEnabled);
    manager.removeAllCommands();
    // Each row holds category, name, character, key code and modifiers. A row with zero for both
    // character and key code, such as Redo, starts without a binding.
    const GCommandManager::TableRow rows[] = {
        {"Edit", "Undo", 'Z', 0, UKeyCode::kCommand},
        {"Edit", "Redo", 0, 0, 0},
        {"File", "Open", 'O', 0, UKeyCode::kCommand},
        {"File", "Save", 'S', 0, UKeyCode::kCommand},
        {"Transport", "Play", ' ', 0, 0},
        {"Transport", "Stop", 0, 0, 0},
        {"Tools", "Pencil", 0, 0, 0},
    };
    manager.registerCommandTable(rows, int32_t(std::size(rows)));
    // A second default key of Save.
    manager.findCommand("File", "Save")->addKeyCode(UKeyCode(0, 44, 0));
    // The line above adds a default key, this one the live binding. Save needs both to start with
    // two keys that a reset can bring back.
    manager.addKeyCommand("File", "Save", UKeyCode(0, 44, 0));
}

// Queued messages go out first, while the commands still exist.
FilledManager::~FilledManager()
{
    FMessenger::getGlobal()->dispatchPosted();
    manager.setFlags(GCommandManager::kPersistent);
    manager.removeAllCommands();
    UKeyCode::exitKeyNames();
}

// Null when the controller has no command informer or the manager does not know the command.
GTreeEntry* commandEntry(GCommandEditController& editor, const char* category, const char* name)
{
    GCommandInformer* informer = editor.getCommandInformer();
    GCommand* command = editor.getManager()->findCommand(category, name);
    return informer && command ? informer->getTree()->findEntryEqual(command) : nullptr;
}

std::vector<std::string> keysOf(const char* category, const char* name)
{
    std::vector<std::string> keys;
    CmLinkedList bindings;
    GCommandManager::instance()->collectKeyCommands(category, name, bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
    {
        FString text;
        static_cast<GKeyCommand*>(node->element)->getKey().toString(text, true);
        keys.push_back(text.text() ? text.text() : "");
    }
    return keys;
}

std::string display(const UKeyCode& key)
{
    FString text;
    key.toString(text, true);
    return text.text() ? text.text() : "";
}

UKeyCode keyOf(const char* text)
{
    UKeyCode key;
    key.fromString(text, true);
    return key;
}

// A file that cannot be opened gives an empty string, not an error.
std::string skinFixture()
{
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/appframework/tests/data/commandeditor/keycommands.xml");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EditorFixture::SetUp()
{
    controltest::ControlWindow::SetUp();
    UIWizard::getInstance()->loadDescriptionText(skinFixture().c_str());
}

void EditorFixture::TearDown()
{
    // The built views go before their controller, as the dialog's do.
    if (dialogView && window->removeChild(dialogView))
        dialogView->release();
    dialogView = nullptr;
    if (controller)
    {
        // The viewers are declared after the controller and would be destroyed before it, so they
        // are detached and the controller is dropped here.
        controller->attachCommandViewer(nullptr);
        controller->attachMacroViewer(nullptr);
    }
    controller = nullptr;
    UIWizard::releaseInstance();
    controltest::ControlWindow::TearDown();
}

// Call it once per test, since dialogView remembers just the last view built.
GCommandEditController& EditorFixture::editor()
{
    controller = CmRef<GCommandEditController>::adopt(
        new GCommandEditController(GCommandManager::instance(), GCommandEditController::kDescriptionName));
    dialogView = controller->createDialogView();
    if (dialogView)
        window->addChild(dialogView);
    // Attached before the open message, because opening selects the last fired command through
    // this viewer.
    controller->attachCommandViewer(&commandViewer);
    controller->attachMacroViewer(&macroViewer);
    FMessage open("Before Open");
    controller->handleMessage(&open);
    if (GMacroCommandInformer* macros = controller->getMacroInformer())
        macros->getTree()->loadAll();
    return *controller;
}

void EditorFixture::select(const char* category, const char* name)
{
    commandViewer.selectEntry(commandEntry(*controller, category, name));
}

}  // namespace commandeditortest
