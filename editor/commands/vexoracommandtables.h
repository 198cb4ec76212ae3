#pragma once
// The editor's default commands: three constant tables of (category, name,
// default key) rows that the start-up hook "VexoraInitKeyCommands" registers
// in the process-wide command manager, in this order: the editor's own
// commands ("Page", "Edit", "Navigate", "Global"), the program commands
// ("Program") and the zone commands ("Sample", "Loop"). A command named by
// several rows collects their keys; a key already held by an earlier
// command stays with it, so "Loop" "Select All" never gets Command+A.
//
// The editor window performs "Page", "Edit" and "Navigate" itself
// (VexoraEditor::interpretCommand); "Global", "Program" and "Sample" go to
// its actions, "Loop" to the Loop page first.

#include <cstdint>

#include "gui/commands/gcommandmanager.h"

class FInitializer;

namespace VexoraCommands
{

inline constexpr const char* kHookName = "VexoraInitKeyCommands";
// The hook runs once the application's defaults are in place.
inline constexpr const char* kHookPredecessor = "GApplication";

inline constexpr int32_t kEditorCommandCount = 66;
inline constexpr int32_t kProgramCommandCount = 50;
inline constexpr int32_t kSampleCommandCount = 34;

// The named keys the tables use (positions in the key-name table).
enum VirtualKey : uint8_t
{
    kBackspace = 1,
    kLeftArrow = 11,
    kUpArrow = 12,
    kRightArrow = 13,
    kDownArrow = 14,
    kPageUp = 15,
    kPageDown = 16,
    kDelete = 22,
    kF6 = 45,
    kF7 = 46,
    kF8 = 47,
    kF9 = 48,
    kF10 = 49,
    kF11 = 50,
    kF12 = 51,
};

extern const GCommandManager::TableRow defaultEditorCommands[kEditorCommandCount];
extern const GCommandManager::TableRow defaultProgramCommands[kProgramCommandCount];
extern const GCommandManager::TableRow defaultSampleCommands[kSampleCommandCount];

// The start-up hook.
extern FInitializer initializer;

// Empties manager (every command, category, binding and macro), then
// registers the three tables in order; nothing is registered while the
// manager is locked. True.
bool registerEditorCommands(GCommandManager& manager);
// The hook's function: registerEditorCommands on the process-wide manager.
bool initEditorKeyCommands();

}  // namespace VexoraCommands
