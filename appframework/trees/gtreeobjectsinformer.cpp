/*
 * Puts several owned informers behind the interface of one. Questions go through two helpers:
 * firstThat stops at the first informer that answers yes, while any goes on to the end and
 * combines the answers. Which helper a method uses decides whether later informers see the call at
 * all, so the list order sets the priority for the firstThat methods. Object names and icons fall
 * back to the base class when no sub-informer has an answer.
 */
#include "appframework/trees/gtreeobjectsinformer.h"

#include "base/object/cmcast.h"

CM_DEFINE_CLASS(GTreeObjectsInformer, GTreeInformer)

GTreeObjectsInformer::GTreeObjectsInformer(GTree* tree, int32_t flags) : GTreeInformer(tree, flags)
{
    informers.setOwnership(CmContainer::kOwned);
}

bool GTreeObjectsInformer::addInformer(GTreeInformer* informer)
{
    return informer && informers.append(informer);
}

template<typename Ask>
GTreeInformer* GTreeObjectsInformer::firstThat(Ask ask) const
{
    // The predicate may have side effects, such as renaming or drawing, and those of the informers
    // asked before the match have already happened when this returns.
    for (int32_t i = 0; i < informers.getCount(); ++i)
        if (GTreeInformer* informer = cmCast<GTreeInformer>(informers.at(i)); informer && ask(*informer))
            return informer;
    return nullptr;
}

template<typename Ask>
bool GTreeObjectsInformer::any(Ask ask) const
{
    bool result = false;
    for (int32_t i = 0; i < informers.getCount(); ++i)
        if (GTreeInformer* informer = cmCast<GTreeInformer>(informers.at(i)))
            result = ask(*informer) || result;
    return result;
}

const char* GTreeObjectsInformer::getObjectName(CmObject* object)
{
    if (!object)
        return nullptr;
    // The lambda stores each answer here, so when firstThat stops, name holds the string of the
    // informer that matched.
    const char* name = nullptr;
    if (firstThat([&](GTreeInformer& informer) { return (name = informer.getObjectName(object)) != nullptr; }))
        return name;
    return GTreeInformer::getObjectName(object);
}

bool GTreeObjectsInformer::getObjectIcon(CmObject* object, bool open, UBitmap*& out)
{
    // Cleared first so that the test of out below does not see a bitmap left by the caller.
    out = nullptr;
    if (!object)
        return false;
    // An informer that returns true but leaves out null counts as no answer, and the next one is
    // asked.
    if (firstThat([&](GTreeInformer& informer) { return informer.getObjectIcon(object, open, out) && out; }))
        return true;
    return GTreeInformer::getObjectIcon(object, open, out);
}

bool GTreeObjectsInformer::renameEntry(GTreeEntry* entry, const char* text)
{
    // Stops at the first informer that reports success, so one rename is not carried out twice.
    return entry && text && firstThat([&](GTreeInformer& informer) { return informer.renameEntry(entry, text); });
}

bool GTreeObjectsInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out)
{
    out = nullptr;
    if (entry && firstThat([&](GTreeInformer& informer) { return informer.getEntryIcon(entry, open, out) && out; }))
        return true;
    // An informer may have written to out and still returned false; clearing it again keeps a
    // failed call from handing out that bitmap.
    out = nullptr;
    return false;
}

bool GTreeObjectsInformer::drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                                    intptr_t value)
{
    return entry &&
           firstThat([&](GTreeInformer& informer) { return informer.drawCell(entry, device, cell, column, value); });
}

bool GTreeObjectsInformer::setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag)
{
    // Has no entry or object to check, so the sub-informers get columns just as the caller passed
    // it.
    return firstThat([&](GTreeInformer& informer) { return informer.setupColumns(kind, columns, viewerFlag); });
}

bool GTreeObjectsInformer::clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer,
                                     int32_t clickFlags)
{
    return entry && viewer &&
           firstThat([&](GTreeInformer& informer)
                     { return informer.clickCell(entry, value, column, viewer, clickFlags); });
}

bool GTreeObjectsInformer::commitCellEdit(GTreeEntry* entry, int32_t column, const char* value,
                                          const FTypes::Rect& editRect)
{
    return entry &&
           firstThat([&](GTreeInformer& informer) { return informer.commitCellEdit(entry, column, value, editRect); });
}

bool GTreeObjectsInformer::isFolderObject(CmObject* object, GTreeEntry* parent)
{
    return object && firstThat([&](GTreeInformer& informer) { return informer.isFolderObject(object, parent); });
}

bool GTreeObjectsInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags)
{
    // The informers share one container and one outFlags, so each sees what those before it have
    // put there.
    return object &&
           any([&](GTreeInformer& informer) { return informer.collectChildObjects(object, children, outFlags); });
}

bool GTreeObjectsInformer::canRename(CmObject* object)
{
    // One consent is enough: answers of no, yes, no give true.
    return object && any([&](GTreeInformer& informer) { return informer.canRename(object); });
}

int32_t GTreeObjectsInformer::hasChildObjects(CmObject* object, bool foldersOnly)
{
    // Never "unknown": a combined informer has asked everyone who could know.
    return object &&
                   firstThat([&](GTreeInformer& informer) { return informer.hasChildObjects(object, foldersOnly) > 0; })
               ? 1
               : 0;
}

bool GTreeObjectsInformer::acceptEntry(GTreeEntry* entry)
{
    // The answer of firstThat is dropped, so refusals by the sub-informers do not change the
    // result. Those after the first one to accept are not asked.
    if (entry)
        firstThat([&](GTreeInformer& informer) { return informer.acceptEntry(entry); });
    return true;
}
