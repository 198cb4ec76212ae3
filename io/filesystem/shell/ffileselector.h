#pragma once
// FFileSelector: one file or folder dialog as the native file system's
// selectors use it, without knowing the GUI. The GUI library registers a
// factory at start-up; until then, and in programs without a GUI, no dialog
// can be made and every selector answers as if the user had cancelled.
// Tests register a scripted factory.
//
// A dialog is made with a mode, a title, an optional list of file types
// (FFileType objects; the dialog may reference the list while it lives),
// the index of the preselected type and an optional start folder. run shows
// it and gives the number of chosen items (0 when cancelled); getResult
// gives the chosen paths in order, owned by the dialog. The creator deletes
// the dialog. Dialogs run on the main thread.

#include <cstdint>

class CmLinkedList;
class FPath;
class UView;
class UWindow;

class FFileSelector
{
public:
    enum Mode : int32_t
    {
        kOpenFile = 0,
        kOpenFiles = 1,
        kSaveFile = 2,
        kChooseExistingFolder = 3,
        kChooseFolder = 4,  // an existing folder or a new one
    };

    using Factory = FFileSelector* (*)(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex,
                                       FPath* start);

    FFileSelector() = default;
    FFileSelector(const FFileSelector&) = delete;
    FFileSelector& operator=(const FFileSelector&) = delete;
    virtual ~FFileSelector() = default;

    // The window brought to the front after the dialog; nothing by default.
    virtual void setWindow(UWindow* window);
    // A view shown with the dialog and its setting; nothing by default.
    virtual void setView(UView* view, int32_t value);
    virtual int32_t run() = 0;
    // The chosen path at index (0 first), or null.
    virtual FPath* getResult(int32_t index) = 0;
    // The flag byte of the save dialog's reply; 0 by default.
    virtual uint8_t getReplyFlag() const;

    // Registers factory (null unregisters) and returns the one it replaces.
    static Factory setFactory(Factory factory);
    // A new dialog through the registered factory; null without one.
    static FFileSelector* create(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start);
};
