#pragma once
// What the content nodes (samples, programs, banks, scripts) reach through
// the root of their tree: the import window's controller with its sampler,
// and the editor's skin bitmaps in the icon dictionary.
//
// Main (GUI) thread only.

#include "base/object/cmref.h"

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
// Appends a new node (the caller's count) to children, which takes the
// count over (a sharing container gets it released after adding).
void addChild(CmContainer& children, BrowserNode* node);
// The named skin bitmap of the icon dictionary (not counted); null when
// there is no dictionary or no such bitmap.
UBitmap* skinIcon(const char* name);

}  // namespace contentnode
