#pragma once
// FListenerEntry: one listener of the file-system monitor with the paths it
// watches (each referenced while listed).

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class FNFileSystemListener;

class FListenerEntry : public CmObject
{
    CM_DECLARE_CLASS(FListenerEntry, CmObject)
public:
    explicit FListenerEntry(FNFileSystemListener* listener = nullptr);
    // The same listener and a copy of the path list.
    FListenerEntry(const FListenerEntry& other);
    FListenerEntry& operator=(const FListenerEntry&) = delete;
    ~FListenerEntry() override = default;

    // Compared by identity; not referenced.
    FNFileSystemListener* getListener() const { return listener; }
    // The watched paths, in shared mode.
    CmLinkedList& getPaths() { return paths; }
    const CmLinkedList& getPaths() const { return paths; }

private:
    FNFileSystemListener* listener;
    CmLinkedList paths;
};
