/*
 * Ties an informer to its tree for the informer's whole life and supplies the default answers to
 * the tree's questions. The constructors take a reference on the tree and the destructor gives it
 * back, while the tree points back at no more than one informer. Of the defaults, compareEntries
 * builds on getObjectName, so overriding the name also changes the sort order.
 */
#include "appframework/trees/gtreeinformerbase.h"

#include <strings.h>

#include "appframework/application/gmodel.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"

CM_DEFINE_ABSTRACT_CLASS(GTreeInformerBase, CmObject)

GTreeInformerBase::GTreeInformerBase(GTree* tree, int32_t flags) : tree(tree), flags(flags)
{
    if (tree)
    {
        // A tree that already has an informer keeps it; this one then holds its reference without
        // being asked anything by the tree.
        if (!tree->getInformer())
            tree->setInformer(this);
        tree->addRef();
    }
}

GTreeInformerBase::GTreeInformerBase(const GTreeInformerBase& other)
    : CmObject(other), tree(other.tree), flags(other.flags)
{
    if (tree)
        tree->addRef();
}

GTreeInformerBase::~GTreeInformerBase()
{
    if (tree)
    {
        // Only the tree's own informer is unregistered, so the tree never
        // keeps a pointer to an informer that went.
        if (tree->getInformer() == this)
            tree->setInformer(nullptr);
        // This comes last because giving up the reference may destroy the tree.
        tree->release();
    }
}

const char* GTreeInformerBase::getObjectName(CmObject* object)
{
    // A model without a name gives "" while an object that is no model gives null, so callers can
    // tell the two apart.
    if (const GModel* model = cmCast<GModel>(object))
        return model->getName().text() ? model->getName().text() : "";
    return nullptr;
}

bool GTreeInformerBase::isFolderObject(CmObject*, GTreeEntry*)
{
    return false;
}

bool GTreeInformerBase::acceptEntry(GTreeEntry*)
{
    return true;
}

bool GTreeInformerBase::collectChildEntries(GTreeEntry*, CmContainer&, int32_t&)
{
    return false;
}

bool GTreeInformerBase::collectChildObjects(CmObject*, CmContainer&, int32_t&)
{
    return false;
}

int32_t GTreeInformerBase::hasChildObjects(CmObject*, bool)
{
    return -1;
}

bool GTreeInformerBase::insertObjects(CmContainer&, GTreeEntry*)
{
    return false;
}

bool GTreeInformerBase::removeObjects(CmContainer&, CmObject*)
{
    return true;
}

bool GTreeInformerBase::moveObjects(CmContainer&, CmObject*, CmObject*)
{
    return true;
}

bool GTreeInformerBase::acceptsDrop(CmObject*, CmObject*)
{
    return true;
}

bool GTreeInformerBase::canDrag(CmObject*, bool)
{
    return true;
}

int32_t GTreeInformerBase::compareEntries(GTreeEntry* a, GTreeEntry* b)
{
    // Names count only between two folders or two leaves: folder "zoo" comes before leaf "Alpha"
    // (-1), but leaf "Alpha" comes before leaf "beta" because case is ignored. A missing name
    // sorts first among its kind.
    const bool folderA = a->isFolder();
    if (folderA != b->isFolder())
        return folderA ? -1 : 1;
    const char* nameA = getObjectName(a->getDataObject());
    const char* nameB = getObjectName(b->getDataObject());
    return strcasecmp(nameA ? nameA : "", nameB ? nameB : "");
}

CmObject* GTreeInformerBase::getSelectionObject(CmObject* object)
{
    return object;
}

bool GTreeInformerBase::collectSelection(CmContainer&, bool, CmObject*)
{
    return false;
}

void GTreeInformerBase::entryChanged(CmObject*, bool, bool) {}
