// The main editor's context menus: what each menu holds for a given program
// or zone (texts, tags, enabled and checked states, sub-menus), the zone's
// information lines, and a choice popped up through the headless native
// menus reaching the editor as a command, or as an output choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/commands/vexoracommandtables.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/vexoraeditor.h"
#include "editor/menus/zoneinfolines.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/menus/platformmenus.h"
#include "platform/system/platformclipboard.h"

namespace
{

// One menu entry as the tests compare it: the title (sub-menu items after
// "Sub>"), "-" for a separator, its tag, its states and what it fires
// ("Category/Name", "editor" for the editor itself, "" for nothing).
struct ContextMenuRow
{
    // Carries the titles of the enclosing sub-menus, so "Save Bank..." inside Archive is compared
    // as "Archive>Save Bank...".
    std::string text;
    // Command items carry -1 and output choices their own number. Separators and sub-menu parents
    // are recorded as 0, whatever tag the menu item holds.
    int32_t tag;
    bool enabled;
    bool checked;
    std::string command;
    // Compares all five fields, so comparing two whole row lists checks the order and number of
    // entries as well as their contents.
    bool operator==(const ContextMenuRow& other) const
    {
        return text == other.text && tag == other.tag && enabled == other.enabled && checked == other.checked &&
               command == other.command;
    }
};

// gtest finds this by argument-dependent lookup and uses it in failure messages. A row prints in
// the shape of a braced initializer, with the two states as 0 or 1.
std::ostream& operator<<(std::ostream& out, const ContextMenuRow& row)
{
    return out << "{\"" << row.text << "\", " << row.tag << ", " << row.enabled << ", " << row.checked << ", \""
               << row.command << "\"}";
}

// Flattens the menu depth first. A sub-menu adds its own row and then its items, with the prefix
// growing at each level, so Stereo 1 in Output ends up as "Others to Selected>Output>Stereo 1".
void collectMenuRows(UMenu& menu, const std::string& prefix, CmObject* editor, std::vector<ContextMenuRow>& rows)
{
    for (int32_t i = 0; i < menu.countEntries(); ++i)
    {
        UMenuItem* item = menu.getItem(i);
        if (!item)
            continue;
        // Tested before separators and targets. A sub-menu's parent therefore records only its
        // title and enabled state; its tag, check mark and target are replaced by fixed values,
        // which subMenuRow must match.
        if (UMenu* sub = item->getSubMenu())
        {
            rows.push_back({prefix + item->getTitle() + ">", 0, item->isEnabled(), false, ""});
            collectMenuRows(*sub, prefix + item->getTitle() + ">", editor, rows);
            continue;
        }
        if (item->isSeparator())
        {
            // Fixed values again: the separator's real tag and enabled state are not read, and
            // separatorRow builds the same row.
            rows.push_back({prefix + "-", 0, true, false, ""});
            continue;
        }
        std::string command;
        // A null target gives null from the cast as well, so it falls through both branches and
        // leaves the command empty. The editor is recognised by identity, and a target of another
        // kind also leaves an empty command.
        if (auto* target = dynamic_cast<GCommand*>(item->getTarget()))
            command = std::string(target->getCategory().text()) + "/" + target->getName().text();
        else if (item->getTarget() && item->getTarget() == editor)
            command = "editor";
        rows.push_back({prefix + item->getTitle(), item->getTag(), item->isEnabled(), item->isChecked(), command});
    }
}

// Keeps the sub-menu prefixes in the titles and the menu order, so slices of the result can be
// compared with literal lists.
std::vector<std::string> rowTitles(const std::vector<ContextMenuRow>& rows)
{
    std::vector<std::string> out;
    for (const ContextMenuRow& row : rows)
        out.push_back(row.text);
    return out;
}

// Returns the first match, which matters for repeated titles such as "-". The pointer leads into
// the caller's vector: it dies when rows is reassigned, and for a temporary vector it may only be
// used within the same statement.
const ContextMenuRow* findMenuRow(const std::vector<ContextMenuRow>& rows, const std::string& text)
{
    for (const ContextMenuRow& row : rows)
        if (row.text == text)
            return &row;
    return nullptr;
}

// Chooses the item reached by a path of titles through the native pop-up
// menu and its sub-menus; an empty path chooses nothing.
class PathMenuResponder final : public PopUpOnlyResponder
{
public:
    explicit PathMenuResponder(std::vector<std::string> path) : path(std::move(path)) {}

    // Follows the path by menu id. For {"Zoom", "Zoom Full"} the first step finds Zoom and moves
    // on to its subMenuId; the second is the last step and returns that sub-menu's id with the
    // item's position.
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        // Counted before the path is looked at, so a pop-up that ends without a choice is counted
        // too.
        ++popUps;
        int32_t menuId = request.menuId;
        for (size_t step = 0; step < path.size(); ++step)
        {
            platform::NativeMenu* menu = platform::PlatformMenus::findMenu(menuId);
            size_t i = 0;
            // Stops at the matching title or at the end of the list. A null menu leaves i at 0 and
            // is caught by the next test.
            while (menu && i < menu->items.size() && menu->items[i].text != path[step])
                ++i;
            if (!menu || i == menu->items.size())
                break;
            // The choice counts items from one, so the item at index 4 is returned as 5.
            if (step + 1 == path.size())
                return {menuId, int32_t(i) + 1};
            menuId = menu->items[i].subMenuId;
        }
        // A non-empty path gets here only when one of its titles was not found. An empty path
        // skips the loop and is a deliberate refusal to choose, so it must not fail the test.
        if (!path.empty())
            ADD_FAILURE() << "no item at the path ending in " << path.back();
        return {};
    }

    // Counts requests to answer a pop-up. Sub-menus walked along the path belong to the same
    // request and do not add to it.
    int32_t popUps = 0;

private:
    std::vector<std::string> path;
};

// Records the commands it is given and what the editor's state was then,
// and the update codes.
class CommandRecordingEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // The pointers are borrowed from the moment of the command and are only compared with the
    // test's own objects.
    struct Command
    {
        std::string category;
        std::string name;
        VstSamplerPatch* patch;
        VstSample* zone;
        bool menuOpen;
        bool outside;
    };
    // Does not pass the command on to VexoraEditor, so choosing "Rename..." or "Save Program with
    // Samples..." is recorded here without the base editor carrying it out.
    bool interpretCommand(const char* category, const char* name) override
    {
        // The target and menu state must be read during the call: once the menu has closed the
        // targets are null again, as the command test checks.
        commands.push_back(
            {category, name, getCommandTargetPatch(), getCommandTargetZone(), isContextMenuOpen(), isOutsideCommand()});
        return true;
    }
    using VexoraEditor::update;
    // Unlike the commands, update codes are still handed to the base class, so the editor under
    // test reacts to them as usual.
    void update(int32_t code) override
    {
        codes.push_back(code);
        VexoraEditor::update(code);
    }
    // Describes the view by a node named "keyboard" and lets the editor's createView build it.
    // Afterwards getKeyboardView is not null. The caller adopts the returned reference.
    UView* makeKeyboard()
    {
        FViewNode node;
        node.setName("keyboard");
        node.setPosition(0, 0, 760, 100);
        return createView(&node, nullptr);
    }
    std::vector<Command> commands;
    std::vector<int32_t> codes;
};

// Lets a test set the engine's output counts directly. They decide the entries of the Output menu:
// setOutputs(1, 0, 0) yields a single "Stereo 1" after the effects.
class OutputSampler : public samplertest::EngineSampler
{
public:
    void setOutputs(int32_t stereo, int32_t mono, int32_t surround)
    {
        stereoOutputs = stereo;
        monoOutputs = mono;
        surroundOutputs = surround;
    }
};

// Gives each test its own controller, engine, editor and a program named Piano. The command
// manager and the clipboard are shared by the whole process, so SetUp and TearDown have to put
// them in order around each test.
class ContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = new UController;
        // The clipboard outlives a test. Without this, text left by an earlier one could enable
        // Paste, which the program and zone tests expect to be disabled.
        PlatformClipboard::clear();
        GCommandManager* manager = GCommandManager::instance();
        ASSERT_NE(manager, nullptr);
        // The editor's commands, made where another suite has not made them.
        for (const auto* table : {VexoraCommands::defaultEditorCommands, VexoraCommands::defaultProgramCommands,
                                  VexoraCommands::defaultSampleCommands})
            for (int32_t i = 0; i < VexoraCommands::kEditorCommandCount; ++i)
            {
                // The loop runs to the editor table's count, so the program and sample tables have
                // to stop at their own counts to avoid reading past their ends.
                if (table != VexoraCommands::defaultEditorCommands &&
                    i >= (table == VexoraCommands::defaultProgramCommands ? VexoraCommands::kProgramCommandCount
                                                                          : VexoraCommands::kSampleCommandCount))
                    break;
                // The manager is a singleton that lives on between tests. Finding before creating
                // makes it harmless to run this loop for each test.
                manager->findOrCreateCommand(table[i].category, table[i].name, nullptr);
            }
        sampler.createEngine();
        // One stereo output is assumed by the Output rows of the program menu and by the value
        // 10/11 in the output test; changing it breaks both.
        sampler.setOutputs(1, 0, 0);
        editor = new CommandRecordingEditor(&sampler);
        sampler.editorInterface = editor;
        // Registers the editor as a command handler, the route by which a chosen command item
        // arrives in interpretCommand. TearDown has to undo it.
        manager->addHandler(editor);
        program = sampler.getProgramPatch(0);
        ASSERT_NE(program, nullptr);
        program->setName("Piano");
        sampler.setCurrentProgramPatch(program);
    }
    // The order matters. The singleton manager lets go of the editor first, then the editor drops
    // its view references before the keyboard is released. The sampler's pointer is cleared before
    // the editor's last use here, and the controller goes after the editor.
    void TearDown() override
    {
        GCommandManager::instance()->removeHandler(editor);
        editor->clearViewReferences();
        keyboard = nullptr;
        sampler.editorInterface = nullptr;
        editor->release();
        delete controller;
    }
    // Adds a zone over the keys low to high with no sample file behind it, so the global menu's
    // search counts it as missing; use keptZone where that would disturb the rows.
    VstSample* zone(VstSamplerPatch* folder, int32_t low, int32_t high, const char* name = "Zone")
    {
        VstSample* made = sampler.addZone(folder, low, high);
        made->setName(name);
        return made;
    }
    // A zone that counts as present to the missing-sample search.
    VstSample* keptZone(VstSamplerPatch* folder, int32_t low, int32_t high, const char* name = "Zone")
    {
        VstSample* made = zone(folder, low, high, name);
        // Or-ing the bit in leaves the zone's other flags as addZone made them.
        made->flags2 |= VstSample::kUnloadedOnRequest;
        return made;
    }
    // Builds a fresh menu on each call, so the rows show the state at that moment and must be
    // fetched again after a change. The rows own copies of the strings, so the menu can be
    // released on return.
    std::vector<ContextMenuRow> globalRows()
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
        editor->buildGlobalContextMenu(menu.get());
        std::vector<ContextMenuRow> rows;
        collectMenuRows(*menu, "", editor, rows);
        return rows;
    }
    // Fills the menu without popping it up, so no responder is needed and no command target is
    // involved.
    std::vector<ContextMenuRow> programRows(VstSamplerPatch* patch)
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
        editor->buildProgramContextMenu(menu.get(), patch);
        std::vector<ContextMenuRow> rows;
        collectMenuRows(*menu, "", editor, rows);
        return rows;
    }
    // With wave set, builds the menu of the wave display for the zone; otherwise the zone's own
    // menu.
    std::vector<ContextMenuRow> zoneRows(VstSample* made, bool wave)
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
        if (wave)
            editor->buildWaveContextMenu(menu.get(), made);
        else
            editor->buildZoneContextMenu(menu.get(), made);
        std::vector<ContextMenuRow> rows;
        collectMenuRows(*menu, "", editor, rows);
        return rows;
    }

    // Declared first and so destroyed last of these members, which keeps the native menus in place
    // for the whole test, including the sampler's destruction.
    platform::PlatformMenus::Scope menus;
    UController* controller = nullptr;
    OutputSampler sampler;
    CommandRecordingEditor* editor = nullptr;
    VstSamplerPatch* program = nullptr;
    // Empty unless a test makes a keyboard. Without one the editor falls back to key 48, which is
    // why the program menu test expects "C  2".
    CmRef<UView> keyboard;
};

// Rows of a command item: enabled, not checked, tag -1.
ContextMenuRow commandRow(const char* text, const char* command, bool checked = false)
{
    // The -1 equals the tag the editor gives its command items; output choices have other tags and
    // are written out in full where they are expected.
    return {text, -1, true, checked, command};
}
ContextMenuRow separatorRow(const char* prefix = "")
{
    return {std::string(prefix) + "-", 0, true, false, ""};
}
// The text must end in ">" as collectMenuRows appends it, for example "Archive>".
ContextMenuRow subMenuRow(const char* text)
{
    return {text, 0, true, false, ""};
}
// For lines that fire nothing, such as the title, the Info heading and the information lines: tag
// 0 and no target.
ContextMenuRow plainLineRow(const std::string& text, bool enabled = true)
{
    return {text, 0, enabled, false, ""};
}

}  // namespace

// Takes one base list of rows and changes one condition at a time: no zones, a missing zone, a
// selection, and finally no missing zone. The search entry may appear only when both of its
// conditions hold.
TEST_F(ContextMenuTest, GlobalMenuOffersTheSearchOnlyForMissingSamplesAndASelectedZone)
{
    const std::vector<ContextMenuRow> expected = {
        commandRow("Clear All...", "Global/Clear All"),
        commandRow("Clear Current Program...", "Global/Clear Current Program"),
        subMenuRow("Archive>"),
        commandRow("Archive>Save All Programs with Samples...", "Global/Save All Programs with Samples"),
        commandRow("Archive>Save All Programs without Sample...", "Global/Save All Programs without Sample"),
        commandRow("Archive>Save 16 CH Programs with Samples...", "Global/Save 16 CH Programs with Samples"),
        commandRow("Archive>Save 16 CH Programs without Sample...", "Global/Save 16 CH Programs without Sample"),
        commandRow("Archive>Save Bank...", "Global/Save Bank"),
        commandRow("Archive>Save as Default Bank", "Global/Save as Default Bank"),
        separatorRow("Archive>"),
        commandRow("Archive>Save Orvelune Content File...", "Global/Save Content File"),
        commandRow("Archive>Save Orvelune Content File (only 16 CH Programs)...",
                   "Global/Save Content File (16 CH Programs)"),
        separatorRow(),
        commandRow("Help...", "Global/Help"),
        commandRow("Version History...", "Global/History"),
        separatorRow(),
        subMenuRow("Morvalden on the Web>"),
        commandRow("Morvalden on the Web>Morvalden Home Page", "Global/HomePage Morvalden"),
        commandRow("Morvalden on the Web>Orvelune Website", "Global/HomePage Product"),
        commandRow("Morvalden on the Web>Product Updates", "Global/Product Update"),
        commandRow("Morvalden on the Web>Users Forum", "Global/Users Forum"),
        separatorRow(),
        commandRow("About Content...", "Global/About Content"),
        commandRow("About Orvelune 2...", "Global/About"),
    };
    EXPECT_EQ(globalRows(), expected) << "an empty engine misses nothing";

    // A zone without a sample file is missing, but without a selected zone
    // there is nowhere to start the search from.
    VstSample* lost = zone(program, 36, 48);
    EXPECT_EQ(globalRows(), expected);
    VstSample* kept = keptZone(program, 50, 60);
    // The selected zone is itself present. It is only the starting point, so the entry appears
    // although the missing zone is a different one.
    sampler.setSelectedSample(kept);
    std::vector<ContextMenuRow> withSearch = expected;
    // Index 12 is the separator after the Archive items: Clear All is 0, Archive> is 2 and its
    // nine rows are 3 to 11. The new separator and entry go in before it, so the search stands
    // between two separators ahead of Help.
    withSearch.insert(withSearch.begin() + 12,
                      {separatorRow(), commandRow("Search in Directories...", "Global/Search in Directories")});
    EXPECT_EQ(globalRows(), withSearch);
    // The selection stays as it was; only the missing zone is gone, which alone must remove the
    // entry.
    lost->flags2 |= VstSample::kUnloadedOnRequest;
    EXPECT_EQ(globalRows(), expected) << "zones unloaded on request are not missing";
}

// Spells out the complete menu of a program with zones directly in it and in a child folder, so an
// entry added, moved or retitled in the builder needs the same change here.
TEST_F(ContextMenuTest, ProgramMenuOfAFixtureProgramMatchesItsRows)
{
    VstSample* low = keptZone(program, 36, 47, "Low");
    keptZone(program, 48, 59, "Mid");
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    // Together with the two zones above this spans keys 36 to 72. The Info lines must count this
    // one too, giving 1 folder, 3 samples and a high key of 72, so they look inside child folders.
    keptZone(folder, 60, 72, "High");
    sampler.setSampleSelected(low, true, false);
    // One muted zone among three: the program menu still offers both Unmute and Mute, and neither
    // is checked.
    low->muteWord |= 1u;
    program->setAlwaysInRam(true);

    // Note names follow key / 12 - 2 for the octave: 48 gives 4 - 2, so "C  2", 36 gives "C  1"
    // and 72 "C  4". Paste is disabled because SetUp emptied the clipboard, and the Output items
    // name the editor as their target in place of a command.
    const std::vector<ContextMenuRow> expected = {
        plainLineRow("*** Piano ***"),
        separatorRow(),
        commandRow("New Folder", "Program/New Folder"),
        commandRow("Create Folder per Sample", "Program/Create Folder per Sample"),
        commandRow("Load Folder(s)...", "Program/Load Folder"),
        commandRow("Save Program...", "Program/Save Folder"),
        commandRow("Load Program(s)...", "Program/Load Program"),
        subMenuRow("Archive>"),
        commandRow("Archive>Save Program with Samples...", "Program/Save Folder with Samples"),
        commandRow("Archive>Save Program without Sample...", "Program/Save Folder without Sample"),
        commandRow("Import Sample(s) (C  2)...", "Program/Import Sample"),
        separatorRow(),
        commandRow("Rename...", "Program/Rename"),
        commandRow("Reload Samples (from RAMSave)", "Program/Reload Samples (from RAMSave)"),
        commandRow("Always Preload", "Program/Always Preload"),
        commandRow("Always in RAM", "Program/Always in RAM", true),
        commandRow("Unmute", "Program/Unmute"),
        commandRow("Mute", "Program/Mute"),
        commandRow("Set as Active Program", "Program/Set as Active Program", true),
        separatorRow(),
        commandRow("Undo", "Edit/Undo"),
        separatorRow(),
        commandRow("Cut", "Edit/Cut"),
        commandRow("Copy", "Edit/Copy"),
        {"Paste", -1, false, false, "Edit/Paste"},
        separatorRow(),
        commandRow("Select All", "Edit/Select All"),
        commandRow("Inverse Selection", "Edit/Inverse Selection"),
        subMenuRow("Sort>"),
        commandRow("Sort>by Pitch", "Program/Sort by Pitch"),
        commandRow("Sort>Alphabetically", "Program/Sort by Alpha"),
        separatorRow(),
        subMenuRow("Map Selected>"),
        commandRow("Map Selected>Expand (Pitch)", "Program/Expand"),
        commandRow("Map Selected>Map Chromatic (C  2)", "Program/Map Chromatic"),
        commandRow("Map Selected>Map on White Keys (C  2)", "Program/Map on White Keys"),
        commandRow("Map Selected>Map Velocity (C  2)", "Program/Map Velocity"),
        commandRow("Map Selected>Fill Gaps (Pitch)", "Program/Fill Gaps (Pitch)"),
        commandRow("Map Selected>Fill Gaps (Velocity)", "Program/Fill Gaps (Velocity)"),
        commandRow("Map Selected>Fill Gaps (Pitch+Velo)", "Program/Fill Gaps (Pitch+Velo)"),
        commandRow("Map Selected>Fill Gaps (Velo+Pitch)", "Program/Fill Gaps (Velo+Pitch)"),
        subMenuRow("Set Root Key Selected>"),
        commandRow("Set Root Key Selected>to Low Key", "Program/Root to Low Key"),
        commandRow("Set Root Key Selected>to Mid Key", "Program/Root to Mid Key"),
        commandRow("Set Root Key Selected>to High Key", "Program/Root to High Key"),
        subMenuRow("X-Fade Selected>"),
        commandRow("X-Fade Selected>Pitch", "Program/X-Fade Pitch"),
        commandRow("X-Fade Selected>Velocity", "Program/X-Fade Velocity"),
        commandRow("X-Fade Selected>Delete Pitch X-Fade", "Program/Delete Pitch X-Fade"),
        commandRow("X-Fade Selected>Delete Velocity X-Fade", "Program/Delete Velocity X-Fade"),
        subMenuRow("Others to Selected>"),
        commandRow("Others to Selected>Refresh (Loops and Tuning)", "Program/Refresh (Loops and Tuning)"),
        commandRow("Others to Selected>Refresh (only Loops)", "Program/Refresh (only Loops)"),
        commandRow("Others to Selected>Reset Parameters", "Program/Reset Parameters"),
        separatorRow("Others to Selected>"),
        commandRow("Others to Selected>Create KeySwitches per Folder", "Program/Create KeySwitches per Folder"),
        commandRow("Others to Selected>Create KeySwitches per Sample", "Program/Create KeySwitches per Sample"),
        separatorRow("Others to Selected>"),
        commandRow("Others to Selected>Load", "Program/Load Selected"),
        commandRow("Others to Selected>Unload", "Program/Unload Selected"),
        separatorRow("Others to Selected>"),
        commandRow("Others to Selected>Search and Replace Characters in Filename...", "Program/Search and Replace"),
        separatorRow("Others to Selected>"),
        subMenuRow("Others to Selected>Output>"),
        {"Others to Selected>Output>Ins.1 FX", 9999, true, false, "editor"},
        {"Others to Selected>Output>Ins.2 FX", 9997, true, false, "editor"},
        {"Others to Selected>Output>Ins.3 FX", 9995, true, false, "editor"},
        {"Others to Selected>Output>Ins.4 FX", 9993, true, false, "editor"},
        {"Others to Selected>Output>-", 0, true, false, ""},
        {"Others to Selected>Output>Prog. FX", 9991, true, false, "editor"},
        {"Others to Selected>Output>-", 0, true, false, ""},
        {"Others to Selected>Output>Stereo 1", 10000, true, false, "editor"},
        separatorRow(),
        plainLineRow("---------------- Info ----------------", false),
        plainLineRow("Contains 1 Folder (3 Samples), 0 Bytes"),
        plainLineRow("Low Key C  1  (36) - High Key C  4  (72)"),
    };
    const std::vector<ContextMenuRow> rows = programRows(program);
    EXPECT_EQ(rows, expected);
    // Repeats the comparison row by row so that a failure names the first differing index. The
    // smaller size bounds the loop because the lists may differ in length; after one missing row
    // the later ones usually differ as well.
    for (size_t i = 0; i < std::min(rows.size(), expected.size()); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    EXPECT_EQ(editor->getKeySwitchKey(), 48) << "no keyboard: key 48";
}

// Uses two sibling folders, the first empty and the second holding a zone, and changes selection,
// hidden state, clipboard and keyboard key in turn, building the menu again after each change.
TEST_F(ContextMenuTest, ProgramMenuFollowsTheSelectedKeyFolderStateAndClipboard)
{
    // Held by the fixture so that TearDown can make the editor drop its reference before the view
    // goes.
    keyboard = CmRef<UView>::adopt(editor->makeKeyboard());
    ASSERT_NE(editor->getKeyboardView(), nullptr);
    VstSamplerPatch* first = program->addChildFolder();
    VstSamplerPatch* second = program->addChildFolder();
    ASSERT_TRUE(first && second);
    first->setName("Strings");
    sampler.setSampleSelected(keptZone(second, 10, 20), true, false);

    // An empty folder with a sibling: after the edit items only the
    // separator with Hide Others and Show Others; no key selected names 48.
    std::vector<std::string> texts = rowTitles(programRows(first));
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts.front(), "*** Strings ***");
    // One place earlier than "Save Program..." in the program's own menu, where it stands at index
    // 5; the title also says Folder here.
    EXPECT_EQ(texts[4], "Save Folder...");
    const std::vector<std::string> tail = {
        "Set as Active Program", "-", "Undo", "-", "Cut", "Copy", "Paste", "-", "Hide Others", "Show Others"};
    // Guards the iterator arithmetic below, which would start before begin() if the menu had fewer
    // titles than the tail.
    ASSERT_GE(texts.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - long(tail.size()), texts.end()), tail);
    // The row list is a temporary that ends with this statement, so the result may only be
    // compared with null, not kept.
    EXPECT_NE(findMenuRow(programRows(first), "Archive>Save Folder with Samples..."), nullptr);

    // Selected in the tree: Delete; hidden: Show; a pasteable clipboard.
    first->setFolderSelected(true);
    PlatformClipboard::putText("x", 1);
    std::vector<ContextMenuRow> rows = programRows(first);
    // The tail checked above showed no Delete among the last entries while the folder was
    // unselected. This has to be fatal, like the other such checks before a row is read, since
    // findMenuRow returns null for an absent title.
    ASSERT_NE(findMenuRow(rows, "Delete"), nullptr);
    EXPECT_TRUE(findMenuRow(rows, "Paste")->enabled);
    EXPECT_EQ(findMenuRow(rows, "Show"), nullptr) << "an empty folder has no Show or Hide";
    // Hiding is tried on the second folder, because the empty first one offers neither Show nor
    // Hide.
    second->setHidden(true, false);
    rows = programRows(second);
    ASSERT_NE(findMenuRow(rows, "Show"), nullptr);
    EXPECT_EQ(findMenuRow(rows, "Show")->command, "Program/Show");
    EXPECT_NE(findMenuRow(rows, "Solo"), nullptr);
    EXPECT_NE(findMenuRow(rows, "Hide Others"), nullptr);
    // Leaves the shared clipboard empty for whatever runs next.
    PlatformClipboard::clear();

    // A key on the keyboard: its note; a sharp maps on the black keys.
    struct KeyCase
    {
        int32_t key;
        const char* import;
        const char* map;
    };
    // 61 is 5 * 12 + 1, so C# in octave 5 - 2 = 3, and the chromatic neighbour item changes to
    // black keys. 64 is 5 * 12 + 4, the white key E in the same octave.
    for (const KeyCase& c : {KeyCase{61, "Import Sample(s) (C# 3)...", "Map Selected>Map on Black Keys (C# 3)"},
                             KeyCase{64, "Import Sample(s) (E  3)...", "Map Selected>Map on White Keys (E  3)"}})
    {
        editor->getKeyboardView()->setSelectedKey(c.key);
        rows = programRows(second);
        EXPECT_NE(findMenuRow(rows, c.import), nullptr) << c.key;
        EXPECT_NE(findMenuRow(rows, c.map), nullptr) << c.key;
        EXPECT_EQ(editor->getKeySwitchKey(), c.key);
    }
}

// Takes one zone through two opposite states, first with fades, flags and a name, then with none
// of them, and then reads the wave menu of the same zone.
TEST_F(ContextMenuTest, ZoneAndWaveMenusShowTheZonesStateAndInformation)
{
    VstSample* made = zone(program, 40, 50, "Cello");
    // A fade range equal to the zone's key range checks X-Fade Pitch; the range 0 to 0 set later
    // unchecks it. The velocity fade is never touched and stays unchecked.
    made->setKeyFadeRange(40, 50);
    // Sets the two low bits together, which the menu shows as Mute and Exclude from Automation
    // both checked.
    made->muteWord |= 3u;
    made->setAlwaysInRam(true);
    made->flags2 |= VstSample::kFileOpened;  // an open was tried: missing

    std::vector<ContextMenuRow> rows = zoneRows(made, false);
    std::vector<std::string> texts = rowTitles(rows);
    // Fatal, because the slice of the first six titles below would otherwise run past a short
    // list.
    ASSERT_GE(texts.size(), 30u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
              (std::vector<std::string>{"*** Cello ***", "-", "Locate...", "Search in Directories...", "Replace...",
                                        "Rename..."}));
    // The global menu has an entry with the same title that fires Global/Search in Directories, so
    // the title alone does not tell the two apart.
    EXPECT_EQ(findMenuRow(rows, "Search in Directories...")->command, "Sample/Search in Directories");
    EXPECT_TRUE(findMenuRow(rows, "X-Fade Pitch")->checked);
    EXPECT_FALSE(findMenuRow(rows, "X-Fade Velocity")->checked);
    EXPECT_TRUE(findMenuRow(rows, "Exclude from Automation")->checked);
    EXPECT_TRUE(findMenuRow(rows, "Mute")->checked);
    EXPECT_TRUE(findMenuRow(rows, "Always in RAM")->checked);
    // The title and the command name differ in the capital of "To"; commands are looked up by the
    // second spelling.
    EXPECT_EQ(findMenuRow(rows, "Bring To Front")->command, "Sample/Bring to Front");
    EXPECT_EQ(findMenuRow(rows, "Load")->command, "Sample/Load") << "unloaded";
    EXPECT_FALSE(findMenuRow(rows, "Paste")->enabled);
    EXPECT_EQ(findMenuRow(rows, "Edit in External Editor"), nullptr) << "no external editor";
    EXPECT_EQ(findMenuRow(rows, "Parameters>Copy Parameters")->command, "Sample/Copy Parameters");
    const auto info = std::find(texts.begin(), texts.end(), "---------------- Info ----------------");
    ASSERT_NE(info, texts.end());
    EXPECT_FALSE(findMenuRow(rows, *info)->enabled);
    // The distance to the end is 1 when the heading is the last entry, so more than 1 means at
    // least one line follows it.
    EXPECT_GT(texts.end() - info, 1) << "information lines follow";
    // rfind with position 0 tests only the start of the line: it returns 0 for a line beginning
    // with "-T" and npos otherwise. The prefix must have been removed by the time the lines are
    // menu items.
    for (auto it = info + 1; it != texts.end(); ++it)
        EXPECT_NE(it->rfind("-T", 0), 0u) << *it;

    // Present file state, no cross-fades, no flags; an empty name.
    made->flags2 = 0;
    made->muteWord = 0;
    made->setKeyFadeRange(0, 0);
    // The title puts a space on each side of the name, so an empty name leaves two spaces between
    // the stars.
    made->setName("");
    rows = zoneRows(made, false);
    texts = rowTitles(rows);
    EXPECT_EQ(texts.front(), "***  ***");
    EXPECT_EQ(findMenuRow(rows, "Locate..."), nullptr);
    EXPECT_FALSE(findMenuRow(rows, "X-Fade Pitch")->checked);
    EXPECT_FALSE(findMenuRow(rows, "Mute")->checked);

    rows = zoneRows(made, true);
    texts = rowTitles(rows);
    // Only the start of the menu is compared; the information lines after the heading depend on
    // the zone and are merely required to exist.
    const std::vector<std::string> wave = {"***  ***",
                                           "-",
                                           "Rename...",
                                           "Zoom>",
                                           "Zoom>Zoom to Loop",
                                           "Zoom>Zoom to Start/End Offsets",
                                           "Zoom>Zoom Full",
                                           "Start/End Offsets to Loop",
                                           "Loop to Start/End Offsets",
                                           "Copy Loop to Release Loop",
                                           "Copy Release Loop to Loop",
                                           "-",
                                           "Load",
                                           "-",
                                           "Locate Start Offset",
                                           "Locate End Offset",
                                           "Select Loop",
                                           "Select Release Loop",
                                           "Locate Start Loop",
                                           "Locate End Loop",
                                           "-",
                                           "Undo",
                                           "-",
                                           "Select All",
                                           "-",
                                           "---------------- Info ----------------"};
    ASSERT_GT(texts.size(), wave.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(wave.size())), wave);
    // Title and command differ widely in this menu, so the command is checked on its own. Select
    // All likewise fires the Loop command here, not the Edit command of the program menu.
    EXPECT_EQ(findMenuRow(rows, "Locate End Offset")->command, "Navigate/Right");
    EXPECT_EQ(findMenuRow(rows, "Select All")->command, "Loop/Select All");
}

// Feeds appendInfoLines fixed texts without an editor or an engine. A line feed at the very end
// still opens one more, empty line: "a\n-Tb\n" gives three lines.
TEST(ZoneInfoLines, SplitAtLineFeedsWithoutTheTPrefixes)
{
    struct Case
    {
        const char* text;
        // Passed separately from the text and allowed to cut it short: 4 bytes of "ab\ncd\nef" are
        // "ab\nc", which gives "ab" and "c".
        size_t length;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Key C3", 6, {"Key C3"}},
        {"-TKey: C3\n-TVel: 1-127\nFile", 27, {"Key: C3", "Vel: 1-127", "File"}},
        {"a\n-Tb\n", 6, {"a", "b", ""}},
        {"-T", 2, {""}},
        // Only the first length bytes are read.
        {"ab\ncd\nef", 4, {"ab", "c"}},
    };
    for (const Case& c : cases)
    {
        UMenu menu;
        appendInfoLines(&menu, c.text, c.length);
        std::vector<std::string> lines;
        for (int32_t i = 0; i < menu.countEntries(); ++i)
        {
            UMenuItem* item = menu.getItem(i);
            lines.push_back(item->getTitle());
            // Tag 0 and no target make the line inert: choosing it reaches neither a command nor
            // the editor.
            EXPECT_EQ(item->getTag(), 0);
            EXPECT_EQ(item->getTarget(), nullptr);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// Pops up each of the four menus with a prepared choice and then checks what the recording editor
// saw while the menu was open, and that nothing of it remains afterwards.
TEST_F(ContextMenuTest, AChosenItemReachesTheEditorAsACommandWhileItsTargetIsSet)
{
    VstSample* made = keptZone(program, 40, 50, "Cello");
    {
        // The responder is never handed to the editor; it answers simply by existing. Each one
        // sits in its own block so that it is gone before the next is made.
        PathMenuResponder responder({"Rename..."});
        EXPECT_TRUE(editor->showZoneMenu(made));
        EXPECT_EQ(responder.popUps, 1);
    }
    {
        PathMenuResponder responder({"Zoom", "Zoom Full"});
        EXPECT_TRUE(editor->showWaveMenu(made));
    }
    {
        PathMenuResponder responder({"Archive", "Save Program with Samples..."});
        EXPECT_TRUE(editor->showProgramMenu(program));
    }
    {
        PathMenuResponder responder({"Help..."});
        EXPECT_TRUE(editor->showGlobalMenu());
    }
    // The commands are already recorded when the show calls return. Fatal, since the four entries
    // are indexed below.
    ASSERT_EQ(editor->commands.size(), 4u);
    const CommandRecordingEditor::Command& zoneCommand = editor->commands[0];
    EXPECT_EQ(zoneCommand.category + "/" + zoneCommand.name, "Sample/Rename");
    EXPECT_EQ(zoneCommand.zone, made);
    EXPECT_TRUE(zoneCommand.menuOpen);
    EXPECT_FALSE(zoneCommand.outside) << "a menu command is not an outside command";
    EXPECT_EQ(editor->commands[1].category + "/" + editor->commands[1].name, "Loop/Zoom Full");
    EXPECT_EQ(editor->commands[1].zone, made);
    EXPECT_EQ(editor->commands[2].category + "/" + editor->commands[2].name, "Program/Save Folder with Samples");
    EXPECT_EQ(editor->commands[2].patch, program);
    // The zone of the two earlier menus must not linger as a target while a program's menu is
    // open.
    EXPECT_EQ(editor->commands[2].zone, nullptr);
    EXPECT_EQ(editor->commands[3].category + "/" + editor->commands[3].name, "Global/Help");
    // Both targets are valid only during a command, so code that needs them later has to keep them
    // itself, as interpretCommand does here.
    EXPECT_EQ(editor->getCommandTargetZone(), nullptr);
    EXPECT_EQ(editor->getCommandTargetPatch(), nullptr);
    EXPECT_FALSE(editor->isContextMenuOpen());

    // Nothing chosen: no command; no zone or patch: nothing pops up.
    {
        // The true result means that a menu was shown, not that something was chosen. The three
        // null calls return false without popping up, so the count stays at 1 after four calls.
        PathMenuResponder responder({});
        EXPECT_TRUE(editor->showZoneMenu(made));
        EXPECT_FALSE(editor->showZoneMenu(nullptr));
        EXPECT_FALSE(editor->showWaveMenu(nullptr));
        EXPECT_FALSE(editor->showProgramMenu(nullptr));
        EXPECT_EQ(responder.popUps, 1);
    }
    EXPECT_EQ(editor->commands.size(), 4u);
}

// Follows an output choice from the native menu to the zone's parameter. Only the selected zone
// may change, although the menu belongs to the whole program.
TEST_F(ContextMenuTest, StereoOneInTheOutputMenuWritesTheSelectedZonesOutput)
{
    VstSample* chosen = keptZone(program, 40, 50);
    VstSample* other = keptZone(program, 60, 70);
    sampler.setSampleSelected(chosen, true, false);
    const float otherBefore = other->getParameter(5);
    // Drops the codes gathered during set-up, so the 1000 looked for below must come from the menu
    // choice.
    editor->codes.clear();
    {
        PathMenuResponder responder({"Others to Selected", "Output", "Stereo 1"});
        EXPECT_TRUE(editor->showProgramMenu(program));
    }
    EXPECT_TRUE(editor->commands.empty()) << "the output choice is the editor's own";
    // Output 10 of 0 .. outputs + 9.
    EXPECT_NEAR(chosen->getParameter(5), 10.0f / 11.0f, 1e-5f);
    // The unselected zone is compared with its own earlier value, so the check does not depend on
    // the default output.
    EXPECT_FLOAT_EQ(other->getParameter(5), otherBefore);
    // Other update codes may come along with it; the test only asks that 1000 is among them.
    EXPECT_NE(std::find(editor->codes.begin(), editor->codes.end(), 1000), editor->codes.end());
}

// Checks addCommandItem alone with a bound command, a command without a key or title, an unknown
// command and a null menu.
TEST_F(ContextMenuTest, CommandItemsCarryTheCommandAndItsLastKey)
{
    GCommandManager* manager = GCommandManager::instance();
    // Binds two keys to the same command. An item can show only one, and the later 'w' must win
    // over 'q'.
    ASSERT_TRUE(manager->addKeyCommand("Sample", "Rename", UKeyCode('q', 0, 7)));
    ASSERT_TRUE(manager->addKeyCommand("Sample", "Rename", UKeyCode('w', 0, 7)));
    UMenu menu;
    UCommandMenuItem* bound = editor->addCommandItem(&menu, "Sample", "Rename", "Rename...", -1);
    // With a null title the item takes the command's name, here "Replace".
    UCommandMenuItem* named = editor->addCommandItem(&menu, "Sample", "Replace", nullptr, -1);
    // An item is still made for a command the manager does not know, with the given title and a
    // null target.
    UCommandMenuItem* unknown = editor->addCommandItem(&menu, "Sample", "No Such Command", "Gone", -1);
    // The bindings live in the shared manager, so they are removed before the first check that
    // could end the test early. The item keeps its key all the same, as the 'w' below shows.
    manager->removeKeyCommands("Sample", "Rename");
    ASSERT_TRUE(bound && named && unknown);
    EXPECT_EQ(bound->getTarget(), manager->findCommand("Sample", "Rename"));
    EXPECT_EQ(bound->getTag(), -1);
    UKeyCode key;
    ASSERT_TRUE(bound->getKeyCode(key));
    EXPECT_EQ(key.character, 'w') << "the last binding collected";
    EXPECT_STREQ(named->getTitle(), "Replace");
    // No key was bound to Replace, so the item reports none and returns false.
    EXPECT_FALSE(named->getKeyCode(key));
    EXPECT_EQ(unknown->getTarget(), nullptr);
    EXPECT_EQ(editor->addCommandItem(nullptr, "Sample", "Rename", nullptr, -1), nullptr);
}
