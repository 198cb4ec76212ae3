/*
 * Holds the editor's default commands and shortcuts as constant data and loads them into the
 * process-wide command manager at start-up. The global initializer ties initEditorKeyCommands to
 * the start-up hooks; that function fetches the manager and passes it to registerEditorCommands,
 * which clears it and adds the three tables. Order carries meaning throughout, because a key
 * claimed by two commands stays with the one registered first.
 */
#include "editor/commands/vexoracommandtables.h"

#include "base/hooks/finitializer.h"
#include "gui/keys/ukeycode.h"

namespace VexoraCommands
{

namespace
{

// Masks for the last column of a row, or-ed together when several modifiers must be held. As they
// are constexpr, a combination such as kCommandShift | kCommandOption is itself a constant
// expression, so it may brace-initialise a narrow field although the or yields an int.
constexpr uint8_t kCommandShift = UKeyCode::kShift;
constexpr uint8_t kCommandOption = UKeyCode::kOption;
constexpr uint8_t kCommandCmd = UKeyCode::kCommand;

}  // namespace

// The columns are category, name, character key, named key and modifiers. A row fills at most one
// of the two key columns, and 0 in both means no default shortcut. Letters are written in upper
// case whatever the modifiers: 'H' with 0 is Zoom In, 'H' with kCommandShift is Zoom In Vertical.
// The arrow keys are taken four times over, plain, with Shift, with Option and with Command, so a
// further arrow shortcut needs a combination of modifiers. The two "Delete" rows give one command
// two keys.
const GCommandManager::TableRow defaultEditorCommands[kEditorCommandCount] = {
    {"Page", "Global", 0, kF6, 0},
    {"Page", "Keyzone", 0, kF7, 0},
    {"Page", "Loop", 0, kF8, 0},
    {"Page", "Sound", 0, kF9, 0},
    {"Page", "Browser", 0, kF10, 0},
    {"Page", "Options", 0, kF11, 0},
    {"Page", "Macro", 0, kF12, 0},
    {"Page", "Envelope", 0, kF9, kCommandShift},
    {"Page", "Modulation", 0, kF10, kCommandShift},
    {"Page", "Megatrig", 0, kF11, kCommandShift},
    {"Page", "FX", 0, kF12, kCommandShift},
    {"Page", "QuickControls", 0, 0, 0},

    {"Edit", "Key Activate", 'A', 0, kCommandShift | kCommandOption},
    {"Edit", "Select None", 'A', 0, kCommandShift | kCommandCmd},
    {"Edit", "Select All", 'A', 0, kCommandCmd},
    {"Edit", "Inverse Selection", 0, 0, 0},
    {"Edit", "Undo", 'Z', 0, kCommandCmd},
    {"Edit", "Copy", 'C', 0, kCommandCmd},
    {"Edit", "Cut", 'X', 0, kCommandCmd},
    {"Edit", "Paste", 'V', 0, kCommandCmd},
    {"Edit", "Delete", 0, kDelete, 0},
    {"Edit", "Delete", 0, kBackspace, 0},

    {"Navigate", "Zoom In", 'H', 0, 0},
    {"Navigate", "Zoom Out", 'G', 0, 0},
    {"Navigate", "Zoom In Vertical", 'H', 0, kCommandShift},
    {"Navigate", "Zoom Out Vertical", 'G', 0, kCommandShift},
    {"Navigate", "Left", 0, kLeftArrow, 0},
    {"Navigate", "Right", 0, kRightArrow, 0},
    // The vertical arrows step through the zone list (or the channels).
    {"Navigate", "Select Left", 0, kUpArrow, 0},
    {"Navigate", "Select Right", 0, kDownArrow, 0},
    {"Navigate", "Move Left", 0, kLeftArrow, kCommandShift},
    {"Navigate", "Move Right", 0, kRightArrow, kCommandShift},
    {"Navigate", "Move Up", 0, kUpArrow, kCommandShift},
    {"Navigate", "Move Down", 0, kDownArrow, kCommandShift},
    {"Navigate", "Size HiKey Left", 0, kLeftArrow, kCommandOption},
    {"Navigate", "Size HiKey Right", 0, kRightArrow, kCommandOption},
    {"Navigate", "Size LoKey Left", 0, kLeftArrow, kCommandCmd},
    {"Navigate", "Size LoKey Right", 0, kRightArrow, kCommandCmd},
    {"Navigate", "Size HiVel Up", 0, kUpArrow, kCommandOption},
    {"Navigate", "Size HiVel Down", 0, kDownArrow, kCommandOption},
    {"Navigate", "Size LoVel Up", 0, kUpArrow, kCommandCmd},
    {"Navigate", "Size LoVel Down", 0, kDownArrow, kCommandCmd},
    {"Navigate", "Focus LoKey", 0, 0, 0},
    {"Navigate", "Focus HiKey", 0, 0, 0},
    {"Navigate", "Focus LoVel", 0, 0, 0},
    {"Navigate", "Focus HiVel", 0, 0, 0},
    {"Navigate", "Focus RootKey", 0, 0, 0},

    {"Global", "Clear All", 0, 0, 0},
    {"Global", "Clear Current Program", 0, 0, 0},
    {"Global", "Save All Programs with Samples", 0, 0, 0},
    {"Global", "Save All Programs without Sample", 0, 0, 0},
    {"Global", "Save 16 CH Programs with Samples", 0, 0, 0},
    {"Global", "Save 16 CH Programs without Sample", 0, 0, 0},
    {"Global", "Save Bank", 0, 0, 0},
    {"Global", "Save as Default Bank", 0, 0, 0},
    {"Global", "Save Content File", 0, 0, 0},
    {"Global", "Save Content File (16 CH Programs)", 0, 0, 0},
    {"Global", "Search in Directories", 0, 0, 0},
    {"Global", "Help", 0, 0, 0},
    {"Global", "History", 0, 0, 0},
    {"Global", "HomePage Morvalden", 0, 0, 0},
    {"Global", "HomePage Product", 0, 0, 0},
    {"Global", "Product Update", 0, 0, 0},
    {"Global", "Users Forum", 0, 0, 0},
    {"Global", "About Content", 0, 0, 0},
    {"Global", "About", 0, 0, 0},
};

// The row count is fixed in the header and must change together with the rows. One row too many
// does not compile, but one too few compiles and leaves a zeroed row at the end, which
// registration is still told to read. No row here has a key, so this table never competes for a
// shortcut. Names such as "Mute" and "Rename" return under "Sample"; the category keeps them
// apart.
const GCommandManager::TableRow defaultProgramCommands[kProgramCommandCount] = {
    {"Program", "New Folder", 0, 0, 0},
    {"Program", "Create Folder per Sample", 0, 0, 0},
    {"Program", "Load Folder", 0, 0, 0},
    {"Program", "Save Folder", 0, 0, 0},
    {"Program", "Load Program", 0, 0, 0},
    {"Program", "Save Folder with Samples", 0, 0, 0},
    {"Program", "Save Folder without Sample", 0, 0, 0},
    {"Program", "Preload Samples", 0, 0, 0},
    {"Program", "Reload Samples (from RAMSave)", 0, 0, 0},
    {"Program", "Import Sample", 0, 0, 0},
    {"Program", "Rename", 0, 0, 0},
    {"Program", "Always Preload", 0, 0, 0},
    {"Program", "Always in RAM", 0, 0, 0},
    {"Program", "Mute", 0, 0, 0},
    {"Program", "Unmute", 0, 0, 0},
    {"Program", "Unmute All", 0, 0, 0},
    {"Program", "Solo", 0, 0, 0},
    {"Program", "Set as Active Program", 0, 0, 0},
    {"Program", "Sort by Pitch", 0, 0, 0},
    {"Program", "Sort by Alpha", 0, 0, 0},
    {"Program", "Refresh (Loops and Tuning)", 0, 0, 0},
    {"Program", "Refresh (only Loops)", 0, 0, 0},
    {"Program", "Hide", 0, 0, 0},
    {"Program", "Hide Others", 0, 0, 0},
    {"Program", "Show Others", 0, 0, 0},
    {"Program", "Show", 0, 0, 0},
    {"Program", "Expand", 0, 0, 0},
    {"Program", "Map Chromatic", 0, 0, 0},
    {"Program", "Map on Black Keys", 0, 0, 0},
    {"Program", "Map on White Keys", 0, 0, 0},
    {"Program", "Map Velocity", 0, 0, 0},
    {"Program", "Fill Gaps (Pitch)", 0, 0, 0},
    {"Program", "Fill Gaps (Velocity)", 0, 0, 0},
    {"Program", "Fill Gaps (Pitch+Velo)", 0, 0, 0},
    {"Program", "Fill Gaps (Velo+Pitch)", 0, 0, 0},
    {"Program", "Root to Low Key", 0, 0, 0},
    {"Program", "Root to Mid Key", 0, 0, 0},
    {"Program", "Root to High Key", 0, 0, 0},
    {"Program", "X-Fade Pitch", 0, 0, 0},
    {"Program", "X-Fade Velocity", 0, 0, 0},
    {"Program", "Delete Pitch X-Fade", 0, 0, 0},
    {"Program", "Delete Velocity X-Fade", 0, 0, 0},
    {"Program", "Paste Parameters", 0, 0, 0},
    {"Program", "Reset Parameters", 0, 0, 0},
    {"Program", "Edit in External", 0, 0, 0},
    {"Program", "Load Selected", 0, 0, 0},
    {"Program", "Unload Selected", 0, 0, 0},
    {"Program", "Search and Replace", 0, 0, 0},
    {"Program", "Create KeySwitches per Sample", 0, 0, 0},
    {"Program", "Create KeySwitches per Folder", 0, 0, 0},
};

// Being registered last, these rows lose any key that the editor table also claims. Modifiers keep
// the two categories here apart: 'P' alone is "Sample" "Play", while 'P' with Option is "Loop"
// "Play Loop". The digits '1' and '2' are character keys, whereas Page Up and Page Down go in the
// named-key column.
const GCommandManager::TableRow defaultSampleCommands[kSampleCommandCount] = {
    {"Sample", "Locate", 0, 0, 0},
    {"Sample", "Search in Directories", 0, 0, 0},
    {"Sample", "Replace", 0, 0, 0},
    {"Sample", "Always in RAM", 0, 0, 0},
    {"Sample", "Unload", 0, 0, 0},
    {"Sample", "Load", 0, 0, 0},
    {"Sample", "Rename", 0, 0, 0},
    {"Sample", "X-Fade Pitch", 0, 0, 0},
    {"Sample", "X-Fade Velocity", 0, 0, 0},
    {"Sample", "Exclude from Automation", 0, 0, 0},
    {"Sample", "Mute", 0, 0, 0},
    {"Sample", "Solo/Unmute All", 0, 0, 0},
    {"Sample", "Bring to Front", 0, 0, 0},
    {"Sample", "Send to Back", 0, 0, 0},
    {"Sample", "Center in Keyzone", 0, 0, 0},
    {"Sample", "Edit in External", 0, 0, 0},
    {"Sample", "Edit in Host", 0, 0, 0},
    {"Sample", "Reset Parameters", 0, 0, 0},
    {"Sample", "Copy Parameters", 0, 0, 0},
    {"Sample", "Paste Parameters", 0, 0, 0},
    {"Sample", "Play", 'P', 0, 0},

    {"Loop", "Zoom to Loop", 0, 0, 0},
    {"Loop", "Zoom to Start/End Offsets", 0, 0, 0},
    {"Loop", "Zoom Full", 'F', 0, kCommandShift},
    {"Loop", "Start/End Offsets to Loop", 0, 0, 0},
    {"Loop", "Loop to Start/End Offsets", 0, 0, 0},
    {"Loop", "Copy Loop to Release Loop", 0, 0, 0},
    {"Loop", "Copy Release Loop to Loop", 0, 0, 0},
    {"Loop", "Locate Start Loop", 0, kPageUp, 0},
    {"Loop", "Locate End Loop", 0, kPageDown, 0},
    {"Loop", "Select Loop", '1', 0, 0},
    {"Loop", "Select Release Loop", '2', 0, 0},
    {"Loop", "Play Loop", 'P', 0, kCommandOption},
    // Command+A belongs to "Edit" "Select All", registered first.
    {"Loop", "Select All", 'A', 0, kCommandCmd},
};

// Constructed during static initialisation, this object receives only a function address and two
// names; the manager is first looked up when the hook function runs. The predecessor is given by
// name, so its spelling has to match the name that hook uses.
FInitializer initializer(&initEditorKeyCommands, kHookName, kHookPredecessor);

bool registerEditorCommands(GCommandManager& manager)
{
    // Clearing first means a second call ends with the same set of commands instead of adding to
    // the old one. It also discards bindings and macros made since the last call, so calling this
    // later resets the user's shortcuts.
    manager.removeAllCommands();
    // The editor table has to come first: with the sample table ahead of it, Command+A would go to
    // "Loop" "Select All" instead of "Edit" "Select All".
    manager.registerCommandTable(defaultEditorCommands, kEditorCommandCount);
    manager.registerCommandTable(defaultProgramCommands, kProgramCommandCount);
    manager.registerCommandTable(defaultSampleCommands, kSampleCommandCount);
    // The result is true whatever the manager did with the tables, so a caller cannot learn from
    // it that a locked manager took nothing.
    return true;
}

bool initEditorKeyCommands()
{
    GCommandManager* manager = GCommandManager::instance();
    // Without a manager the || stops before the dereference and the hook still reports success,
    // with no commands registered.
    return !manager || registerEditorCommands(*manager);
}

}  // namespace VexoraCommands
