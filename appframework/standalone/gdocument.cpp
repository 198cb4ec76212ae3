/*
 * Keeps a document's file path as the document's own clone, so changing the caller's path object,
 * or the path of a copied document, does not affect it.
 */
#include "appframework/standalone/gdocument.h"

#include "base/object/cmcast.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(GDocument, CmObject)

GDocument::GDocument(const GDocument& other) : CmObject(other), modified(other.modified)
{
    if (other.path)
        path = CmRef<FNPath>::adopt(new FNPath(*other.path));
}

// The clone is made before the old path is replaced, so the document's own path may be passed in.
void GDocument::setPath(FPath* newPath)
{
    FNPath* native = cmCast<FNPath>(newPath);
    path = native ? CmRef<FNPath>::adopt(new FNPath(*native)) : CmRef<FNPath>();
}

bool GDocument::getDefaultPath(FNPath& out) const
{
    if (!path)
        return false;
    out = *path;
    return true;
}
