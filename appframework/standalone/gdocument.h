#pragma once
// GDocument: a document of the stand-alone application. The application
// reads one from, and writes one into, a class-tagged object archive under
// the class name "GDocument"; a program's own document class derives from
// it, registers itself with the class registry and archives its content in
// readFromArchive / writeToArchive.
//
// The base keeps what the application asks of every document: the file it
// was read from or last saved to (null until then) and whether it holds
// changes not yet saved. Main (GUI) thread only.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class FNPath;
class FPath;

class GDocument : public CmObject
{
    CM_DECLARE_CLASS(GDocument, CmObject)
public:
    GDocument() = default;
    // Shares a clone of the path; copies the modified state.
    GDocument(const GDocument& other);
    GDocument& operator=(const GDocument&) = delete;
    ~GDocument() override = default;

    // True when there is something to save.
    virtual bool isModified() const { return modified; }
    // false: the document now matches its file.
    virtual void setModified(bool state) { modified = state; }
    // The document's file, null when it was never saved; no reference added.
    virtual FNPath* getPath() const { return path.get(); }
    // Keeps a clone of a native path; null (or any other path) forgets it.
    virtual void setPath(FPath* newPath);
    // Fills out with the path the save dialog proposes; false when the
    // document has none to propose (the dialog then starts where it likes).
    virtual bool getDefaultPath(FNPath& out) const;
    // Called once after the document was read; false when it cannot be used
    // (the application then deletes it).
    virtual bool finishLoading() { return true; }
    // The document is replaced by a reverted copy and goes.
    virtual void discard() {}

private:
    CmRef<FNPath> path;
    bool modified = false;
};
