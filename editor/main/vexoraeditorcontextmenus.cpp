// VexoraEditor's four context menus: the global menu over the editor's
// background, the program menu over an entry of the program tree, the zone
// menu over a zone and the wave menu over the sample of the wave view. Each
// is built anew from command items bound to the editor's commands, popped up
// at the mouse and destroyed again; a chosen item fires its command, which
// comes back to the editor through interpretCommand while the menu's target
// program or zone is still set. The Output sub-menu of the program menu is
// the exception: its items are aimed at the editor itself (menuSelected).

#include <cstdio>
#include <cstring>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "editor/main/vexoraeditor.h"
#include "editor/menus/zoneinfolines.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/vstsample.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/language/translatedformat.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/windows/uwindow.h"
#include "plugin/util/notenames.h"
#include "plugin/util/textformats.h"

namespace
{

constexpr const char* kContextSeparator = UCommandMenuItem::kSeparatorTitle;
// The dashes are part of the lookup key: addInfoHeader sends this whole string through
// contextText, so changing the number of dashes here without changing the text record loses the
// translation.
constexpr const char* kContextInfoTitle = "---------------- Info ----------------";
// Stands in when getPasteKey gives a negative number. 48 is a multiple of 12 and therefore a C, so
// with this default the mapping sub-menu offers the white-key command rather than the black-key
// one.
constexpr int16_t kContextMenuDefaultKey = 48;
// Flag-word bits of a zone that the menus show as check marks.
constexpr uint32_t kContextMutedBit = 1u;
// Shares muteWord with the mute bit, so a zone that is both muted and excluded from automation has
// both low bits set (1 + 2 = 3). Test the bits one at a time; comparing the whole word with 1 or 2
// would miss that case.
constexpr uint32_t kContextNoAutomationBit = 2u;
// Holds a menu title made from a 63-character name or a formatted line.
constexpr size_t kContextTitleBytes = 256;
// The global menu's group of texts, whose "Search in Directories..." is a
// record of its own.
constexpr int32_t kGlobalMenuTextGroup = 1;
// The zone menu's group for the same English title "Search in Directories...". The two menus name
// their group explicitly because the text alone does not tell the two records apart.
constexpr int32_t kMissingSamplesTextGroup = 3;

// The translation of english (a record of the editor's texts), or english
// itself when the editor has no such record.
const char* contextText(const char* english)
{
    // The English title serves as the key, and a negative index means no record. Editing a title
    // in this file therefore also means editing the record, or the item falls back to English in
    // every language.
    const int32_t index = VexoraText::indexOf(english);
    return index >= 0 ? VexoraText::text(index) : english;
}

// Like contextText, but searches a single group of records. It is meant for a title that occurs in
// more than one group, where a search over all texts could return the other group's translation.
const char* contextGroupText(int32_t group, const char* english)
{
    const int32_t index = VexoraText::indexInGroup(group, english);
    return index >= 0 ? VexoraText::text(index) : english;
}

// The translated format, used only when it converts the same arguments as
// the English one.
const char* contextFormat(const char* english)
{
    // The result goes to snprintf as its format string. A translation with, say, %d where the
    // English has %s would make snprintf read an argument as the wrong type, so such a text is
    // dropped in favour of the English one. The order of the specifiers counts as well, since the
    // arguments are passed in a fixed order.
    const char* translated = contextText(english);
    return formatSpecifiers(translated) == formatSpecifiers(english) ? translated : english;
}

// Separators are ordinary items with a reserved title. They carry tag 0 and no command, as the
// plain lines do, so choosing one fires nothing.
void addContextSeparator(UMenu* menu)
{
    menu->addCommandItem(kContextSeparator, 0);
}

// A plain line: no command, tag 0.
void addPlainLine(UMenu* menu, const char* text)
{
    menu->addCommandItem(text, 0);
}

// Heads a menu with the name of the program or zone it acts on, so "Piano" becomes "*** Piano
// ***". A null name leaves the stars with nothing between them, and snprintf cuts a name that is
// too long for the buffer instead of running past it.
void addStarTitle(UMenu* menu, const char* name)
{
    char title[kContextTitleBytes];
    std::snprintf(title, sizeof title, "*** %s ***", name ? name : "");
    addPlainLine(menu, title);
    addContextSeparator(menu);
}

// Starts the block of read-only lines at the foot of a menu. The header is disabled so that it
// reads as a caption; the lines added after it by the callers are plain items without a command.
void addInfoHeader(UMenu* menu)
{
    addContextSeparator(menu);
    if (UMenuItem* header = menu->addCommandItem(contextText(kContextInfoTitle), 0))
        header->setEnabled(false);
}

// A titled sub-menu appended to menu; menu holds the reference.
UMenu* addContextSubMenu(UMenu* menu, const char* title)
{
    // Until appendItem succeeds the local reference owns the sub-menu, so a refused append
    // releases it on return and the caller gets null. That is why each caller tests the result
    // before adding items. The title is translated here, so callers pass the English text.
    CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(contextText(title)));
    if (!menu->appendItem(sub.get()))
        return nullptr;
    // The menu took over the reference.
    return sub.detach();
}

// Reads the mute bit alone; the automation bit in the same word has no influence on the result.
bool zoneMuted(const VstSample* zone)
{
    return (zone->muteWord & kContextMutedBit) != 0;
}

// A zone that is merely unloaded does not count as missing: the kFileOpened flag must be set as
// well. The zone menu uses this to offer "Locate..." and the directory search, and to withhold the
// external editor.
bool zoneMissing(const VstSample* zone)
{
    return !zone->isLoaded() && (zone->flags2 & VstSample::kFileOpened) != 0;
}

}  // namespace

// Joins a menu entry to a registered command. Category and name find the command, while title is
// what the user reads; a null title shows the name. If the manager or the command is not found,
// the item is still added, but with no command and no shortcut. The result may be null, so callers
// test it before setting a check mark or enabling it.
UCommandMenuItem* VexoraEditor::addCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                               int32_t index)
{
    if (!menu)
        return nullptr;
    GCommandManager* manager = GCommandManager::instance();
    GCommand* command = manager ? manager->findCommand(category, name) : nullptr;
    UCommandMenuItem* item = menu->addCommandItem(title ? title : name, index, command);
    if (item && command)
    {
        // The shortcut shown beside the title comes from the tail of the collected list, so of
        // several keys bound to one command the last one is displayed. With an empty list the item
        // gets no key code.
        CmLinkedList bindings;
        if (manager->collectKeyCommands(category, name, bindings) && bindings.getTail())
            item->setKeyCode(static_cast<GKeyCommand*>(bindings.getTail()->element)->getKey());
    }
    return item;
}

// ----- showing ------------------------------------------------------------------------------------

bool VexoraEditor::popUpContextMenu(UMenu* menu)
{
    // The mouse position is read in the window's own coordinates and then converted to screen
    // coordinates for the popup. Without a window, the point keeps its default value.
    FTypes::Point where;
    if (UWindow* window = getWindowView())
    {
        window->getMousePosition(where);
        window->localToScreen(where);
    }
    // The flag is raised just for the time popup runs, so other code of the editor can tell that a
    // context menu is on screen. An early return added between these lines would leave it raised.
    contextMenuOpen = true;
    // No item is preselected and no tag is asked for, since a chosen item acts through its command
    // and not through a return value.
    menu->popup(where, -1, nullptr, UMenu::kNoTagToReveal);
    contextMenuOpen = false;
    return true;
}

// Unlike the other menus this one sets no target, because its commands act on the sampler as a
// whole. It returns false, with nothing shown, while there is no sampler or no root patch.
bool VexoraEditor::showGlobalMenu()
{
    if (!sampler || !sampler->getRootPatch())
        return false;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    buildGlobalContextMenu(menu.get());
    return popUpContextMenu(menu.get());
}

// The patch must be set as target before the menu pops up, since the chosen command reads it while
// popup is running, and it is cleared afterwards so that a later command does not act on a program
// left over from this menu. The local reference keeps the menu alive until the function returns.
bool VexoraEditor::showProgramMenu(VstSamplerPatch* patch)
{
    if (!patch || !sampler || !sampler->getRootPatch())
        return false;
    commandTargetPatch = patch;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    buildProgramContextMenu(menu.get(), patch);
    popUpContextMenu(menu.get());
    commandTargetPatch = nullptr;
    return true;
}

// The two public entry points differ in the flag alone; popUpZoneMenu holds the checks and the
// handling of the target for both.
bool VexoraEditor::showZoneMenu(VstSample* zone)
{
    return popUpZoneMenu(zone, false);
}

bool VexoraEditor::showWaveMenu(VstSample* zone)
{
    return popUpZoneMenu(zone, true);
}

// Same order as for programs: set the target, build, pop up, clear the target. The wave flag
// merely picks the builder, so a command of the "Sample" category finds its zone in
// commandTargetZone whichever of the two menus it came from.
bool VexoraEditor::popUpZoneMenu(VstSample* zone, bool wave)
{
    if (!zone || !sampler || !sampler->getRootPatch())
        return false;
    commandTargetZone = zone;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    if (wave)
        buildWaveContextMenu(menu.get(), zone);
    else
        buildZoneContextMenu(menu.get(), zone);
    popUpContextMenu(menu.get());
    commandTargetZone = nullptr;
    return true;
}

// ----- the global menu ----------------------------------------------------------------------------

void VexoraEditor::buildGlobalContextMenu(UMenu* menu)
{
    // Commands are named without the trailing dots while titles carry them, so the second and
    // third strings are not interchangeable: the first of them finds the command, the other finds
    // the translation.
    addCommandItem(menu, "Global", "Clear All", contextText("Clear All..."), -1);
    addCommandItem(menu, "Global", "Clear Current Program", contextText("Clear Current Program..."), -1);
    if (UMenu* archive = addContextSubMenu(menu, "Archive"))
    {
        // Each row pairs a command name with its English title. The row of null pointers stands
        // for a separator, so the loop must test row[0] before using either string.
        static constexpr const char* kArchiveRows[][2] = {
            {"Save All Programs with Samples", "Save All Programs with Samples..."},
            {"Save All Programs without Sample", "Save All Programs without Sample..."},
            {"Save 16 CH Programs with Samples", "Save 16 CH Programs with Samples..."},
            {"Save 16 CH Programs without Sample", "Save 16 CH Programs without Sample..."},
            {"Save Bank", "Save Bank..."},
            {"Save as Default Bank", "Save as Default Bank"},
            {nullptr, nullptr},
            {"Save Content File", "Save Orvelune Content File..."},
            {"Save Content File (16 CH Programs)", "Save Orvelune Content File (only 16 CH Programs)..."},
        };
        for (const auto& row : kArchiveRows)
        {
            if (row[0])
                addCommandItem(archive, "Global", row[0], contextText(row[1]), -1);
            else
                addContextSeparator(archive);
        }
    }
    // The directory search appears when two things hold: a sample is selected, and the pool
    // reports a zone whose file is missing. Its separator is added inside the same condition, so
    // no doubled line remains when the item is left out.
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (sampler && sampler->getSelectedSample() && pool && pool->hasMissingZone(true))
    {
        addContextSeparator(menu);
        addCommandItem(menu, "Global", "Search in Directories",
                       contextGroupText(kGlobalMenuTextGroup, "Search in Directories..."), -1);
    }
    addContextSeparator(menu);
    addCommandItem(menu, "Global", "Help", contextText("Help..."), -1);
    addCommandItem(menu, "Global", "History", contextText("Version History..."), -1);
    addContextSeparator(menu);
    if (UMenu* web = addContextSubMenu(menu, "Morvalden on the Web"))
    {
        addCommandItem(web, "Global", "HomePage Morvalden", contextText("Morvalden Home Page"), -1);
        addCommandItem(web, "Global", "HomePage Product", contextText("Orvelune Website"), -1);
        addCommandItem(web, "Global", "Product Update", contextText("Product Updates"), -1);
        addCommandItem(web, "Global", "Users Forum", contextText("Users Forum"), -1);
    }
    addContextSeparator(menu);
    addCommandItem(menu, "Global", "About Content", contextText("About Content..."), -1);
    // The product's name is not translated.
    addCommandItem(menu, "Global", "About", "About Orvelune 2...", -1);
}

// ----- the program menu ---------------------------------------------------------------------------

void VexoraEditor::buildProgramContextMenu(UMenu* menu, VstSamplerPatch* patch)
{
    if (!menu || !patch || !sampler)
        return;
    // Building the menu also stores the key in the member keySwitchKey, where it stays after the
    // menu closes. The note name in the titles is made from that same member, so the text the user
    // reads and the stored key agree.
    const int32_t selectedKey = getPasteKey();
    keySwitchKey = int16_t(selectedKey >= 0 ? selectedKey : kContextMenuDefaultKey);
    char note[16] = {};
    formatNoteName(keySwitchKey, note);

    // A patch directly below the root is a program; anything deeper is a folder. Several titles
    // switch between "Program" and "Folder" on this, though the command behind them stays the
    // same, for example "Save Folder" for both.
    const bool folder = patch->getParent() != sampler->getRootPatch();
    const bool holdsItems = patch->getSampleCount() > 0 || patch->getChildCount() > 0;
    // The parent is tested first because it may be null. The count includes the patch itself,
    // hence more than 1: with two folders side by side the count is 2 and the items about the
    // others make sense.
    const bool hasSiblings = patch->getParent() && patch->getParent()->getChildCount() > 1;
    const bool hasSelected = patch->countSelectedSamples() > 0;
    char title[kContextTitleBytes];

    addStarTitle(menu, patch->getNameText());
    addCommandItem(menu, "Program", "New Folder", contextText("New Folder"), -1);
    if (hasSelected)
        addCommandItem(menu, "Program", "Create Folder per Sample", contextText("Create Folder per Sample"), -1);
    addCommandItem(menu, "Program", "Load Folder", contextText("Load Folder(s)..."), -1);
    addCommandItem(menu, "Program", "Save Folder", contextText(folder ? "Save Folder..." : "Save Program..."), -1);
    addCommandItem(menu, "Program", "Load Program", contextText("Load Program(s)..."), -1);
    if (UMenu* archive = addContextSubMenu(menu, "Archive"))
    {
        addCommandItem(archive, "Program", "Save Folder with Samples",
                       contextText(folder ? "Save Folder with Samples..." : "Save Program with Samples..."), -1);
        addCommandItem(archive, "Program", "Save Folder without Sample",
                       contextText(folder ? "Save Folder without Sample..." : "Save Program without Sample..."), -1);
    }
    // Here the note is put into the translated format, so the title goes to addCommandItem
    // finished and is not looked up again. With the note C#2 the English title reads "Import
    // Sample(s) (C#2)...".
    std::snprintf(title, sizeof title, contextFormat("Import Sample(s) (%s)..."), note);
    addCommandItem(menu, "Program", "Import Sample", title, -1);
    addContextSeparator(menu);
    addCommandItem(menu, "Program", "Rename", contextText("Rename..."), -1);
    // The two counts are independent, so a program with both kinds of unloaded samples gets both
    // items. An item whose count is 0 is left out instead of being shown disabled.
    if (patch->countUnloadedSamples(false, false) > 0)
        addCommandItem(menu, "Program", "Preload Samples", contextText("Preload Samples"), -1);
    if (patch->countUnloadedSamples(true, false) > 0)
        addCommandItem(menu, "Program", "Reload Samples (from RAMSave)", contextText("Reload Samples (from RAMSave)"),
                       -1);
    if (UMenuItem* item = addCommandItem(menu, "Program", "Always Preload", contextText("Always Preload"), -1))
        item->setChecked(patch->isAlwaysPreload());
    if (UMenuItem* item = addCommandItem(menu, "Program", "Always in RAM", contextText("Always in RAM"), -1))
        item->setChecked(patch->isAlwaysInRam());
    // Solo is about one folder against its neighbours, so it needs a folder with content and at
    // least one sibling. Plain Mute below asks for content alone and is thus offered for whole
    // programs too.
    if (holdsItems && folder && hasSiblings)
    {
        addCommandItem(menu, "Program", "Solo", contextText("Solo"), -1);
        addCommandItem(menu, "Program", "Unmute All", contextText("Unmute All"), -1);
    }
    if (holdsItems && patch->hasMutedSamples())
        addCommandItem(menu, "Program", "Unmute", contextText("Unmute"), -1);
    if (holdsItems)
        addCommandItem(menu, "Program", "Mute", contextText("Mute"), -1);
    if (UMenuItem* item =
            addCommandItem(menu, "Program", "Set as Active Program", contextText("Set as Active Program"), -1))
        item->setChecked(sampler->getCurrentPatch() == patch);
    addContextEditItems(menu, patch->isFolderSelected());

    // An empty folder has nothing to sort, select or describe, so it skips the content section. It
    // still gets the two items about its siblings, which addProgramContentItems adds itself in the
    // other case; adding them in both places would show them twice.
    if (holdsItems)
        addProgramContentItems(menu, patch, folder && hasSiblings, note);
    else if (folder && hasSiblings)
    {
        addContextSeparator(menu);
        addCommandItem(menu, "Program", "Hide Others", contextText("Hide Others"), -1);
        addCommandItem(menu, "Program", "Show Others", contextText("Show Others"), -1);
    }
}

// Shared by the program and zone menus. The program menu asks for Delete only when the patch is
// selected as a folder, whereas the zone menu passes true. Paste stays visible but disabled while
// the clipboard is absent or has nothing to paste.
void VexoraEditor::addContextEditItems(UMenu* menu, bool withDelete)
{
    addContextSeparator(menu);
    addCommandItem(menu, "Edit", "Undo", contextText("Undo"), -1);
    addContextSeparator(menu);
    addCommandItem(menu, "Edit", "Cut", contextText("Cut"), -1);
    addCommandItem(menu, "Edit", "Copy", contextText("Copy"), -1);
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    if (UMenuItem* paste = addCommandItem(menu, "Edit", "Paste", contextText("Paste"), -1))
        paste->setEnabled(clipboard && clipboard->canPaste());
    if (withDelete)
        addCommandItem(menu, "Edit", "Delete", contextText("Delete"), -1);
}

// Expects a non-null menu and patch and a live sampler, all checked by buildProgramContextMenu.
// The folderWithSiblings flag and the note are handed down so that both functions decide and
// display the same thing.
void VexoraEditor::addProgramContentItems(UMenu* menu, VstSamplerPatch* patch, bool folderWithSiblings,
                                          const char* note)
{
    char title[kContextTitleBytes];
    addContextSeparator(menu);
    addCommandItem(menu, "Edit", "Select All", contextText("Select All"), -1);
    addCommandItem(menu, "Edit", "Inverse Selection", contextText("Inverse Selection"), -1);
    if (UMenu* sort = addContextSubMenu(menu, "Sort"))
    {
        addCommandItem(sort, "Program", "Sort by Pitch", contextText("by Pitch"), -1);
        addCommandItem(sort, "Program", "Sort by Alpha", contextText("Alphabetically"), -1);
    }
    const bool folder = patch->getParent() != sampler->getRootPatch();
    if (folder)
    {
        // One string serves as command name and as title, so the item names the action that is
        // possible now: a hidden folder offers "Show", a visible one "Hide".
        const char* showOrHide = patch->isHidden() ? "Show" : "Hide";
        addCommandItem(menu, "Program", showOrHide, contextText(showOrHide), -1);
    }
    if (folderWithSiblings)
    {
        addCommandItem(menu, "Program", "Hide Others", contextText("Hide Others"), -1);
        addCommandItem(menu, "Program", "Show Others", contextText("Show Others"), -1);
    }
    if (patch->countSelectedSamples() > 0)
    {
        addContextSeparator(menu);
        addSelectedZoneItems(menu, note);
    }

    addInfoHeader(menu);
    // The wording depends on whether there are sub-folders. With none, the patch's own zones are
    // counted; otherwise the folders are counted along with the samples of the whole tree. The
    // singular covers 0 and 1, so an empty count reads "Contains 0 Sample".
    const int32_t folders = patch->getChildCount();
    char size[kByteSizeTextSize] = {};
    formatByteSize(size, double(patch->getSampleDataSize(true)));
    if (folders == 0)
    {
        const int32_t zones = patch->getSampleCount();
        std::snprintf(title, sizeof title,
                      contextFormat(zones < 2 ? "Contains %d Sample, %s" : "Contains %d Samples, %s"), zones, size);
    }
    else
        std::snprintf(
            title, sizeof title,
            contextFormat(folders < 2 ? "Contains %d Folder (%d Samples), %s" : "Contains %d Folders (%d Samples), %s"),
            folders, patch->getTotalSampleCount(), size);
    addPlainLine(menu, title);
    // 128 and -1 lie just outside the keys 0 to 127 and mean that no extent was found. If
    // getKeyExtent leaves both untouched, the line is omitted, which also keeps formatNoteName
    // from being given a key that does not exist.
    int32_t lowKey = 128;
    int32_t highKey = -1;
    patch->getKeyExtent(lowKey, highKey);
    if (lowKey != 128 || highKey != -1)
    {
        char low[16] = {};
        char high[16] = {};
        formatNoteName(lowKey, low);
        formatNoteName(highKey, high);
        std::snprintf(title, sizeof title, contextFormat("Low Key %s  (%d) - High Key %s  (%d)"), low, lowKey, high,
                      highKey);
        addPlainLine(menu, title);
    }
}

// These items act on the selected zones, so the caller adds them only if at least one is selected.
// The note text is that of keySwitchKey and appears in each mapping title that starts from a key.
void VexoraEditor::addSelectedZoneItems(UMenu* menu, const char* note)
{
    char title[kContextTitleBytes];
    if (UMenu* map = addContextSubMenu(menu, "Map Selected"))
    {
        addCommandItem(map, "Program", "Expand", contextText("Expand (Pitch)"), -1);
        std::snprintf(title, sizeof title, contextFormat("Map Chromatic (%s)"), note);
        addCommandItem(map, "Program", "Map Chromatic", title, -1);
        // A sharp sign in the note name marks a black key. C#2 thus yields "Map on Black Keys
        // (C#2)" and C2 yields "Map on White Keys (C2)"; the command name switches together with
        // the title.
        const bool black = std::strchr(note, '#') != nullptr;
        std::snprintf(title, sizeof title, contextFormat(black ? "Map on Black Keys (%s)" : "Map on White Keys (%s)"),
                      note);
        addCommandItem(map, "Program", black ? "Map on Black Keys" : "Map on White Keys", title, -1);
        std::snprintf(title, sizeof title, contextFormat("Map Velocity (%s)"), note);
        addCommandItem(map, "Program", "Map Velocity", title, -1);
        for (const char* gaps :
             {"Fill Gaps (Pitch)", "Fill Gaps (Velocity)", "Fill Gaps (Pitch+Velo)", "Fill Gaps (Velo+Pitch)"})
            addCommandItem(map, "Program", gaps, contextText(gaps), -1);
    }
    if (UMenu* root = addContextSubMenu(menu, "Set Root Key Selected"))
    {
        addCommandItem(root, "Program", "Root to Low Key", contextText("to Low Key"), -1);
        addCommandItem(root, "Program", "Root to Mid Key", contextText("to Mid Key"), -1);
        addCommandItem(root, "Program", "Root to High Key", contextText("to High Key"), -1);
    }
    if (UMenu* fade = addContextSubMenu(menu, "X-Fade Selected"))
    {
        addCommandItem(fade, "Program", "X-Fade Pitch", contextText("Pitch"), -1);
        addCommandItem(fade, "Program", "X-Fade Velocity", contextText("Velocity"), -1);
        addCommandItem(fade, "Program", "Delete Pitch X-Fade", contextText("Delete Pitch X-Fade"), -1);
        addCommandItem(fade, "Program", "Delete Velocity X-Fade", contextText("Delete Velocity X-Fade"), -1);
    }
    UMenu* others = addContextSubMenu(menu, "Others to Selected");
    if (!others)
        return;
    for (const char* name : {"Refresh (Loops and Tuning)", "Refresh (only Loops)", "Reset Parameters"})
        addCommandItem(others, "Program", name, contextText(name), -1);
    // Pasting parameters needs a zone copied earlier, so the item is absent without one. This
    // differs from Paste in the edit section, which is shown but disabled.
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    if (clipboard && clipboard->getCopiedZone())
        addCommandItem(others, "Program", "Paste Parameters", contextText("Paste Parameters"), -1);
    addContextSeparator(others);
    if (externalEditor)
        addCommandItem(others, "Program", "Edit in External", contextText("Edit in External Editor"), -1);
    for (const char* name : {"Create KeySwitches per Folder", "Create KeySwitches per Sample"})
        addCommandItem(others, "Program", name, contextText(name), -1);
    addContextSeparator(others);
    addCommandItem(others, "Program", "Load Selected", contextText("Load"), -1);
    addCommandItem(others, "Program", "Unload Selected", contextText("Unload"), -1);
    addContextSeparator(others);
    addCommandItem(others, "Program", "Search and Replace", contextText("Search and Replace Characters in Filename..."),
                   -1);
    addContextSeparator(others);
    // These entries get tags starting at kOutputMenuFirstTag and the editor as their receiver, so
    // they do not pass through the command manager like the rest of this menu.
    if (UMenu* output = addContextSubMenu(others, "Output"))
        buildOutputMenu(output, 0, kOutputMenuFirstTag, this);
}

// ----- the zone and wave menus --------------------------------------------------------------------

void VexoraEditor::buildZoneContextMenu(UMenu* menu, VstSample* zone)
{
    if (!menu || !zone)
        return;
    const bool missing = zoneMissing(zone);
    addStarTitle(menu, zone->name());
    if (missing)
    {
        addCommandItem(menu, "Sample", "Locate", contextText("Locate..."), -1);
        addCommandItem(menu, "Sample", "Search in Directories",
                       contextGroupText(kMissingSamplesTextGroup, "Search in Directories..."), -1);
    }
    addCommandItem(menu, "Sample", "Replace", contextText("Replace..."), -1);
    addCommandItem(menu, "Sample", "Rename", contextText("Rename..."), -1);
    // The two arrays run in parallel, so entry i of one describes entry i of the other, and the 3
    // in the loop must grow with them. A fade counts as present when its low end lies below its
    // high end; equal values, such as 60 and 60, leave the item unchecked.
    const bool checks[] = {zone->keyFadeLow() < zone->keyFadeHigh(), zone->velocityFadeLow() < zone->velocityFadeHigh(),
                           (zone->muteWord & kContextNoAutomationBit) != 0};
    const char* checkedNames[] = {"X-Fade Pitch", "X-Fade Velocity", "Exclude from Automation"};
    for (size_t i = 0; i < 3; ++i)
        if (UMenuItem* item = addCommandItem(menu, "Sample", checkedNames[i], contextText(checkedNames[i]), -1))
            item->setChecked(checks[i]);
    addContextSeparator(menu);
    if (UMenuItem* mute = addCommandItem(menu, "Sample", "Mute", contextText("Mute"), -1))
        mute->setChecked(zoneMuted(zone));
    addCommandItem(menu, "Sample", "Solo/Unmute All", contextText("Solo/Unmute All"), -1);
    addCommandItem(menu, "Sample", "Bring to Front", contextText("Bring To Front"), -1);
    addCommandItem(menu, "Sample", "Send to Back", contextText("Send To Back"), -1);
    addCommandItem(menu, "Sample", "Center in Keyzone", contextText("Center in Keyzone"), -1);
    addContextSeparator(menu);
    // A missing zone has no file to hand to an external editor, so the item needs both a
    // configured editor and a zone that is not missing.
    if (externalEditor && !missing)
        addCommandItem(menu, "Sample", "Edit in External", contextText("Edit in External Editor"), -1);
    if (UMenuItem* ram = addCommandItem(menu, "Sample", "Always in RAM", contextText("Always in RAM"), -1))
        ram->setChecked((zone->flags2 & VstSample::kAlwaysInRam) != 0);
    addZoneLoadItem(menu, zone);
    addContextEditItems(menu, true);
    if (UMenu* parameters = addContextSubMenu(menu, "Parameters"))
        for (const char* name : {"Reset Parameters", "Copy Parameters", "Paste Parameters"})
            addCommandItem(parameters, "Sample", name, contextText(name), -1);
    addInfoHeader(menu);
    appendZoneInfoLines(menu, zone);
}

// Load and Unload are two separate commands, so the choice is made here from the zone's state when
// the menu is built. Both the zone menu and the wave menu use this.
void VexoraEditor::addZoneLoadItem(UMenu* menu, VstSample* zone)
{
    const char* loadOrUnload = zone->isLoaded() ? "Unload" : "Load";
    addCommandItem(menu, "Sample", loadOrUnload, contextText(loadOrUnload), -1);
}

// Mixes four command categories: "Sample" for the zone as a whole, "Loop" for markers and zoom,
// "Navigate" and "Edit". The zone comes from the same target as in the zone menu, but Cut, Copy,
// Paste and Delete are not offered here.
void VexoraEditor::buildWaveContextMenu(UMenu* menu, VstSample* zone)
{
    if (!menu || !zone)
        return;
    addStarTitle(menu, zone->name());
    addCommandItem(menu, "Sample", "Rename", contextText("Rename..."), -1);
    if (UMenu* zoom = addContextSubMenu(menu, "Zoom"))
        for (const char* name : {"Zoom to Loop", "Zoom to Start/End Offsets", "Zoom Full"})
            addCommandItem(zoom, "Loop", name, contextText(name), -1);
    for (const char* name : {"Start/End Offsets to Loop", "Loop to Start/End Offsets", "Copy Loop to Release Loop",
                             "Copy Release Loop to Loop"})
        addCommandItem(menu, "Loop", name, contextText(name), -1);
    addContextSeparator(menu);
    if (externalEditor)
        addCommandItem(menu, "Sample", "Edit in External", contextText("Edit in External Editor"), -1);
    addZoneLoadItem(menu, zone);
    addContextSeparator(menu);
    // The title and the command name differ on purpose: the general "Left" and "Right" commands of
    // the "Navigate" category are shown here as jumps to the start and end offsets.
    addCommandItem(menu, "Navigate", "Left", contextText("Locate Start Offset"), -1);
    addCommandItem(menu, "Navigate", "Right", contextText("Locate End Offset"), -1);
    for (const char* name : {"Select Loop", "Select Release Loop", "Locate Start Loop", "Locate End Loop"})
        addCommandItem(menu, "Loop", name, contextText(name), -1);
    addContextSeparator(menu);
    addCommandItem(menu, "Edit", "Undo", contextText("Undo"), -1);
    addContextSeparator(menu);
    // Uses the "Loop" category, whereas the program menu's item of the same title uses "Edit".
    // Swapping the category would fire a different command under an unchanged title.
    addCommandItem(menu, "Loop", "Select All", contextText("Select All"), -1);
    addInfoHeader(menu);
    appendZoneInfoLines(menu, zone);
}
