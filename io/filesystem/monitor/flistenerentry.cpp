#include "io/filesystem/monitor/flistenerentry.h"

// Class information only: entries are made by the monitor.
CM_DEFINE_CLASS_RECORD(FListenerEntry, CmObject, nullptr, 0)

FListenerEntry::FListenerEntry(FNFileSystemListener* listener) : listener(listener)
{
    paths.setOwnership(CmContainer::kShared);
}

FListenerEntry::FListenerEntry(const FListenerEntry& other) : CmObject(other), listener(other.listener)
{
    paths.setOwnership(CmContainer::kShared);
    paths.addAll(other.paths);
}
