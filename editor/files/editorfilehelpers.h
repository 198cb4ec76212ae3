#pragma once
// Small helpers the editor's import, export and search operations share:
// the note alerts they show with a file name in them, the native text of a
// chosen path and the file dialogs they run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CmLinkedList;
class FFileType;
class FPath;
class VexoraEditor;
class VstProgressDialog;
class VstSamplerPatch;

namespace EditorFiles
{

// The note alert with one "Ok" button; format holds one "%s" for text.
void showFileNote(const char* format, const char* text);
// The last component of a path text ("" for null).
const char* displayName(const char* path);
// The native text of path (an FNPath's native form, else its full text).
std::string nativeText(const FPath& path);
// The file dialog of mode (UFileSelector's modes) offering types, started
// in the folder remembered under defaultsKey (null: none) and with name as
// the save name. The chosen paths (empty when cancelled); the first one is
// remembered under defaultsKey.
std::vector<std::string> chooseFiles(int32_t mode, const char* title, CmLinkedList* types, const char* defaultsKey,
                                     const char* name = nullptr);
// As chooseFiles with one type.
std::vector<std::string> chooseFilesOfType(int32_t mode, const char* title, const FFileType& type,
                                           const char* defaultsKey, const char* name = nullptr);
// The import dialog over patch's program: false when cancelled, else
// target is the chosen program (null for none) and merge the "merge" choice.
bool askImportTarget(VexoraEditor& editor, VstSamplerPatch* patch, VstSamplerPatch*& target, bool& merge);
// A one-bar progress window over 0 .. maximum, shown at once; it writes
// true into cancelled when the user cancels.
std::unique_ptr<VstProgressDialog> showProgress(const char* title, bool* cancelled, int32_t maximum);
// name made into a file name of its own: unsafe characters become '_', and
// a name that would be empty, "." or ".." becomes "Program".
std::string safeFileName(const char* name);

}  // namespace EditorFiles
