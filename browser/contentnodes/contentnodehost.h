#pragma once
// What the content nodes (samples, programs, banks, scripts) reach through
// the root of their tree: the import window's controller with its sampler,
// and the editor's skin bitmaps in the icon dictionary.
//
// Main (GUI) thread only.

#include <initializer_list>

#include "base/object/cmref.h"
#include "base/object/funknown.h"

class BrowserNode;
class CmContainer;
class IImportHost;
class UBitmap;
class VstSampler;

namespace contentnode
{

// The import window's controller under the root's "ImportController", or
// null outside an import browser.
CmRef<IImportHost> importController(BrowserNode& node);
// That controller's sampler, or null.
VstSampler* importSampler(BrowserNode& node);
// One interface a node answers: its identifier and the node's face for it
// (null: not answered now).
struct NodeFace
{
    const FUID* iid;
    void* face;
};
// When iid names one of faces, *object becomes that face with an interface
// reference added to node, and true; false otherwise (the caller then asks
// its base).
bool answerNodeFace(BrowserNode& node, const FUID& iid, void** object, std::initializer_list<NodeFace> faces);
// Appends a new node (the caller's count) to children, which takes the
// count over (a sharing container gets it released after adding).
void addChild(CmContainer& children, BrowserNode* node);
// The current skin's bitmap of that name (not counted); null when the skin
// has none.
UBitmap* skinIcon(const char* name);

}  // namespace contentnode
