#pragma once
// PlugInFileSelector: asks the user for a file to open or to save on behalf
// of a plug-in. A host may offer a file selector of its own; the plug-in
// interface has no call to reach one, so open and save requests always go
// to the program-wide file system's dialogs (the toolkit's file selector),
// with the selector's list of file types. hasHostFileSelector tells what the
// host claims to offer; the Audio Unit adaptor claims nothing.
//
// Main thread only.

#include <cstdint>

#include "base/object/cmref.h"

class CmLinkedList;
class CPlugIn;
class FPath;

class PlugInFileSelector
{
public:
    // The plug-in is not owned; the list of file types (FFileType entries)
    // is shared: a reference is taken. Either may be null.
    PlugInFileSelector(CPlugIn* plugIn, CmLinkedList* fileTypes);
    ~PlugInFileSelector();
    PlugInFileSelector(const PlugInFileSelector&) = delete;
    PlugInFileSelector& operator=(const PlugInFileSelector&) = delete;

    // True only when the plug-in's host can do both "openFileSelector" and
    // "closeFileSelector".
    bool hasHostFileSelector() const;
    // The chosen file (a reference for the caller), or null when the user
    // cancels or there is no program-wide file system. The list keeps its
    // ownership mode. The dialog starts in
    // start when given; typeIndex preselects a file type.
    FPath* chooseFileToOpen(const char* title, FPath* start = nullptr, int16_t typeIndex = 0);
    FPath* chooseFileToSave(const char* title, FPath* start = nullptr, int16_t typeIndex = 0);

    CmLinkedList* getFileTypes() const { return fileTypes.get(); }

private:
    CPlugIn* plugIn;  // not owned
    CmRef<CmLinkedList> fileTypes;
};
