#pragma once
// The preset files of the PresetTable: reading one file (the factory file
// marks what it reads as factory presets), importing the user's preset
// folder, and writing the user's file safely.
//
// Reading never sets the table's modified flag; a file that fails part way
// keeps the presets read before the fault in the table. Writing goes through
// the safe save: the old file stays byte-identical unless the whole new one
// was written.

#include <cstdint>
#include <vector>

class IPresetRestoreCallback;
class PresetTable;
class VstPath;

// The question asked before additional preset files are imported.
extern const char kImportPresetsQuestion[];

// The largest preset file that is read.
constexpr int64_t kMaxPresetFileSize = 64 * 1024 * 1024;

// The whole file through the active plug-in file system into buffer. False
// (buffer empty) when the file does not exist, is empty, is larger than
// kMaxPresetFileSize or cannot be read completely.
bool readFileToMemory(const VstPath& path, std::vector<char>& buffer);

// True when the whole file was parsed.
bool readPresetFile(PresetTable& table, const VstPath& path);
// readPresetFile with every preset read marked factory.
bool readFactoryPresetFile(PresetTable& table, const VstPath& path);
// Reads the folder's file named mainFileName (case ignored) and, once the
// user agrees, every other ".xml" file in it, deleting each one that was
// read completely; the table is marked modified exactly when such a file was
// read. The answer is that of reading the main file (false when absent).
bool importPresetFolder(PresetTable& table, const VstPath& folder, const char* mainFileName);
// The table's file at path (a native file path), the folder made when
// missing. True when the new file replaced the old one whole.
bool writePresetFile(const PresetTable& table, const VstPath& path);

// The attribute's leading decimal integer clamped to minimum..maximum;
// minimum when the attribute is missing or does not start with a number.
int32_t readIntAttribute(IPresetRestoreCallback* reader, const char* name, int32_t minimum, int32_t maximum);

// A caution alert with the question and the buttons OK (default) and
// Cancel; true when OK was chosen. False when no alert can be shown.
bool askUserToConfirm(const char* question);
