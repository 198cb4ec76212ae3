#pragma once
// What the key-command editor tests share: a tree viewer stand-in that keeps
// a focus entry and records what the controller asks of it, the process-wide
// command manager filled with a few categories and commands, and a shown
// window under a platform controller in which the editor's skin template is
// built with a controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/commandeditor/icommandeditviewer.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/tests/controls/controltesthelpers.h"

class GTree;
class GTreeEntry;

namespace commandeditortest
{

// Stands in for the tree viewers: selecting an entry makes it the focus and
// announces a selection change (1); a reload of an entry above the focus
// drops the focus, as a viewer does.
class FakeViewer : public CmObject, public ICommandEditViewer
{
public:
    ~FakeViewer() override;
    CmObject* getViewerObject() override { return this; }
    GTreeEntry* getFocusEntry() override { return focus; }
    void selectEntry(GTreeEntry* entry) override;
    void editFocusEntry() override { renamed++; }
    void redraw() override { redraws++; }
    void relayout() override { relayouts++; }
    void setColumns(UColumnList* newColumns) override;
    void setOptions(uint32_t bits, bool on) override { options = on ? options | bits : options & ~bits; }
    void update(CmObject* subject, int32_t message) override;

    // The names and widths of the columns last taken, "name:width".
    std::vector<std::string> columnNames() const;

    GTreeEntry* focus = nullptr;
    UColumnList* columns = nullptr;
    uint32_t options = 0;
    int32_t renamed = 0;
    int32_t redraws = 0;
    int32_t relayouts = 0;
};

// The process-wide manager, unlocked, with macros enabled and these
// commands: "Edit" Undo (Command+Z) and Redo, "File" Open (Command+O) and
// Save (Command+S, default also F5), "Transport" Play (Space) and Stop, and
// "Tools" Pencil. Emptied again when the scope ends.
class FilledManager
{
public:
    FilledManager();
    ~FilledManager();
    FilledManager(const FilledManager&) = delete;
    FilledManager& operator=(const FilledManager&) = delete;
    GCommandManager& manager;
};

// The entry of the command in the controller's command tree.
GTreeEntry* commandEntry(GCommandEditController& editor, const char* category, const char* name);
// The key texts (display form) bound to a command, in binding order.
std::vector<std::string> keysOf(const char* category, const char* name);
// The display form of a key stroke ("" for none).
std::string display(const UKeyCode& key);
// The key stroke of a key text in display form.
UKeyCode keyOf(const char* text);

// A shown window, the filled manager and the skin fixture "KeyCommands"
// loaded; editor() builds the template with a new controller into the
// window and attaches fake viewers to both trees.
class EditorFixture : public controltest::ControlWindow
{
protected:
    void SetUp() override;
    void TearDown() override;
    GCommandEditController& editor();
    void select(const char* category, const char* name);

    FilledManager filled;
    CmRef<GCommandEditController> controller;
    UView* dialogView = nullptr;
    FakeViewer commandViewer;
    FakeViewer macroViewer;
};

// The text of the skin fixture.
std::string skinFixture();

}  // namespace commandeditortest
