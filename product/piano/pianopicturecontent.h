#pragma once
// Fixed content for pictures of the browser's dialogs over the piano: the
// content archives' descriptions and a sample file, at fixed paths and with
// nothing read from the disk, so that every machine draws the same. The
// views program and the full editor's skin test draw with them.

#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"
#include "io/paths/fpath.h"

class CmContainer;

namespace piano
{

// One description per model, as the content installer records them, added
// to descriptions (which should own them).
void addPictureArchiveDescriptions(CmContainer& descriptions);

// A sample file as the node properties dialog shows it.
class PictureSampleNode : public BrowserNode
{
public:
    // Takes nodePath.
    PictureSampleNode(const char* name, FPath* nodePath);
    FPath* getPath() const override { return path.get(); }
    const char* getTypeName() override { return "Sample"; }
    bool getInfoText(FString& out) override;

private:
    CmRef<FPath> path;
};

}  // namespace piano
