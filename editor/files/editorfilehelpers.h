#pragma once
// Small helpers the editor's import, export and search operations share:
// the note alerts they show with a file name in them, the native text of a
// chosen path and the file dialogs they run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/progress/uprogresshook.h"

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
// A one-bar progress window over 0 .. maximum (with steps a multi-step
// one), shown at once; it writes true into cancelled when the user cancels.
std::unique_ptr<VstProgressDialog> showProgress(const char* title, bool* cancelled, int32_t maximum,
                                                bool steps = false);
// What the engine's long file work (sample copies, searches) reports,
// passed to a VstProgressDialog: with steps to its step bar and line (a
// one-bar window shows nothing of it), else to its bar and text; positions
// beyond the range shown stay at its end. It is cancelled when the window
// is or when cancelFlag (the one the window writes, may be null) is set;
// the work's own cancel sets that flag.
class DialogProgress final : public UProgressHook
{
public:
    DialogProgress(VstProgressDialog& dialog, bool steps, bool* cancelFlag) : dialog(dialog), steps(steps)
    {
        setCancelFlag(cancelFlag);
    }
    bool isCanceled() override;
    void setText(const char* text) override;
    void setMinimum(int32_t minimum) override;
    void setMaximum(int32_t maximum) override;
    void setProgress(int32_t progress) override;

private:
    VstProgressDialog& dialog;
    bool steps;
    // The last maximum given; none yet: no limit.
    int32_t maximum = INT32_MAX;
};
// name made into a file name of its own: unsafe characters become '_', and
// a name that would be empty, "." or ".." becomes "Program".
std::string safeFileName(const char* name);

}  // namespace EditorFiles
