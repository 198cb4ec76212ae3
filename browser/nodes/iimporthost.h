#pragma once
// IImportHost: what browser nodes need of the window that shows their tree.
//
// Two objects answer it: the owner of a tree's root (the browser window's
// controller), which the nodes ask to insert, remove and refresh their
// entries, and the import window's controller that an import browser keeps
// under the root's attribute "ImportController", which the content nodes
// ask for the sampler to load into. An operation that an answering object
// has nothing for does nothing (null, false).
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/funknown.h"

class BrowserNode;
class FPath;
class VstSampler;

class IImportHost : public FUnknown
{
public:
    // The sampler that loads and previews; null when there is none.
    virtual VstSampler* getSampler() = 0;
    // The sample information view shows the selection again.
    virtual void refreshSampleInfo() = 0;
    // Shows (expands to and selects) the entry of the path; false when the
    // tree has none.
    virtual bool showPath(FPath* path) = 0;

    // ----- the tree's window controller ------------------------------------------
    // Adds node under parent's entry (selected when select is set) and makes
    // parent the node's parent. The tree takes a count of its own on the
    // node's object count (incrementRefCount) when it keeps the node; the
    // caller keeps (and releases) its own.
    virtual bool insertNode(BrowserNode* parent, BrowserNode* node, bool select) = 0;
    // Takes the node's entry out of the tree; the disk is not touched.
    virtual bool removeNode(BrowserNode* node) = 0;
    // Shows the node's entry again, its children built anew.
    virtual void refreshNode(BrowserNode* node) = 0;
    // The node's entry holds child entries.
    virtual bool hasChildEntries(BrowserNode* node) = 0;

    // 6A0C1E52-3F1B-4D7A-9E27-5B8C41D0F3A6
    static const FUID iid;

protected:
    ~IImportHost() = default;
};
