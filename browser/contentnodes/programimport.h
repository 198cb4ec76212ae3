#pragma once
// The import operations of the content nodes: program items loaded into
// the sampler's program slots, and program, script and audio files handed
// to the editor's file import (with the import or the mapping dialog and
// the check for free program folders).
//
// Main (GUI) thread only.

#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"

class ImportOptions;

namespace programimport
{

// The elements of remaining of kind T, in order; the others go to
// passedOn.
template<class T>
std::vector<T*> collect(CmContainer& remaining, CmContainer& passedOn)
{
    std::vector<T*> found;
    std::unique_ptr<CmIterator> items(remaining.newIterator());
    while (items && !items->isDone())
    {
        CmObject* item = items->next();
        if (T* node = cmCast<T>(item))
            found.push_back(node);
        else if (item)
            passedOn.add(item);
    }
    return found;
}

// Program-family items of remaining are loaded, one after the other, into
// the target program and the slots that follow it (or into new folders);
// other items go to passedOn. False when the slots ran out while another
// program waited, or when no folder could be made; true otherwise.
bool loadProgramsIntoSlots(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options);
// Program, script and audio file nodes of remaining are imported through
// the editor; other items go to passedOn. The editor's result; false when
// nothing was collected, a dialog was cancelled or the sampler has no
// editor; true when the user cancelled at the free-folder question.
bool importContentFiles(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options);

}  // namespace programimport
