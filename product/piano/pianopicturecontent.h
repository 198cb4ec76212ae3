#pragma once
// Content for pictures of the browser's dialogs over the piano: the content
// archives' descriptions, as the content installer records them, and a file
// node with nothing but its name, kind and place, so that what the dialogs
// show is true of the content the pictures were drawn with. The views
// program and the full editor's skin test draw with them.

#include <string>

#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"
#include "io/paths/fpath.h"

class CmContainer;

namespace piano
{

// One description per model, each archive in folder (its native path),
// added to descriptions (which should own them).
void addPictureArchiveDescriptions(CmContainer& descriptions, const std::string& folder);

// A file as the node properties dialog shows it: its name, its kind and
// where it is; no description, since the picture knows nothing more of it.
class PictureFileNode : public BrowserNode
{
public:
    // Takes nodePath; typeName must outlive the node.
    PictureFileNode(const char* name, FPath* nodePath, const char* typeName);
    FPath* getPath() const override { return path.get(); }
    const char* getTypeName() override { return typeName; }

private:
    CmRef<FPath> path;
    const char* typeName;
};

}  // namespace piano
