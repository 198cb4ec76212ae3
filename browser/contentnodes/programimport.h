#pragma once
// The import operations of the content nodes: program items loaded into
// the sampler's program slots, and program, script and audio files handed
// to the editor's file import (with the import or the mapping dialog and
// the check for free program folders).
//
// Main (GUI) thread only.

class CmContainer;
class ImportOptions;

namespace programimport
{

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
