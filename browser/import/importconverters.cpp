/*
 * Turns dragged objects into owning ImportItems lists that an import can run. In each filter
 * canConvert is the cheap test, while convert checks the type again and returns a new list for the
 * caller, or null. The list takes its own count on what it holds, so every maker's count is given
 * back after the list is built. The XML filter also depends on the sampler that
 * ImportItems::fromDataPackage stores before it asks the package for its elements.
 */
#include "browser/import/importconverters.h"

#include <cstring>
#include <memory>

#include "appframework/application/gselection.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "browser/import/importitems.h"
#include "browser/import/pathimportitem.h"
#include "browser/import/vstsamplespack.h"
#include "gui/dataexchange/uconverter.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(PSelectionToImportItems, UObjectFilter)
CM_DEFINE_CLASS(PathToImportItems, UObjectFilter)
CM_DEFINE_CLASS(SamplesPackToImportItems, UObjectFilter)
CM_DEFINE_CLASS(XMLToImportItems, UObjectFilter)

namespace
{

// A new owning list holding object in place of the count the caller made.
ImportItems* importListHolding(CmObject* object)
{
    CmLinkedList one;
    one.append(object);
    ImportItems* list = ImportItems::ImportItemsFromObjects(one);
    // With an object fresh at count 1, the list raises it to 2 and this brings it back to 1, held
    // by the list alone. Dropping it before the list exists would destroy the object.
    object->decrementRefCount();
    return list;
}

// The selection's elements in a plain list.
void collectImportSelectionElements(GSelection& selection, CmLinkedList& elements)
{
    std::unique_ptr<CmIterator> iterator(selection.newSelectionIterator());
    while (iterator && !iterator->isDone())
        if (CmObject* element = iterator->next())
            elements.append(element);
}

}  // namespace

bool PSelectionToImportItems::canConvert(CmObject* object)
{
    auto* selection = cmCast<GSelection>(object);
    if (!selection)
        return false;
    CmLinkedList elements;
    collectImportSelectionElements(*selection, elements);
    for (auto* node = elements.getHead(); node; node = node->next)
    {
        if (node->element->isKindOf("FolderNode"))
            return true;
        if (cmQuery<IImportItem>(node->element))
            return true;
    }
    return false;
}

CmObject* PSelectionToImportItems::convert(CmObject* object)
{
    auto* selection = cmCast<GSelection>(object);
    if (!selection)
        return nullptr;
    CmLinkedList elements;
    collectImportSelectionElements(*selection, elements);
    ImportItems* list = ImportItems::ImportItemsFromObjects(elements);
    // canConvert accepts a folder node without looking at its path, and a folder node without one
    // gives no item, so the list can still be empty here.
    if (list->getItems().isEmpty())
    {
        list->decrementRefCount();
        return nullptr;
    }
    return list;
}

bool PSelectionToImportItems::registerFilters()
{
    // Start-up may run again after a shut-down in the same process.
    if (!UConverter::hasFilterOfClass("PSelectionToImportItems"))
        UConverter::addObjectFilter(new PSelectionToImportItems);
    // Each filter is tested by its own class name, so a partly registered set is completed without
    // duplicates.
    if (!UConverter::hasFilterOfClass("PathToImportItems"))
        UConverter::addObjectFilter(new PathToImportItems);
    if (!UConverter::hasFilterOfClass("SamplesPackToImportItems"))
        UConverter::addObjectFilter(new SamplesPackToImportItems);
    if (!UConverter::hasFilterOfClass("XMLToImportItems"))
        UConverter::addObjectFilter(new XMLToImportItems);
    return true;
}

bool PathToImportItems::canConvert(CmObject*)
{
    // Accepts everything; convert does the type check and answers null for an object that is not
    // an FPath.
    return true;
}

CmObject* PathToImportItems::convert(CmObject* object)
{
    auto* path = cmCast<FPath>(object);
    if (!path)
        return nullptr;
    CmLinkedList one;
    // PathImportItem adopts the count it is given, so one is made for it and the package's own
    // count on the path stays untouched.
    path->incrementRefCount();
    auto* item = new PathImportItem(path);
    one.append(item);
    ImportItems* list = ImportItems::ImportItemsFromObjects(one);
    item->decrementRefCount();
    return list;
}

bool SamplesPackToImportItems::canConvert(CmObject*)
{
    return true;
}

CmObject* SamplesPackToImportItems::convert(CmObject* object)
{
    auto* pack = cmCast<VstSamplesPack>(object);
    if (!pack)
        return nullptr;
    // importListHolding gives one count back; this extra one keeps the caller's count on the pack
    // intact.
    pack->incrementRefCount();
    return importListHolding(pack);
}

bool XMLToImportItems::canConvert(CmObject* object)
{
    auto* text = cmCast<CmString>(object);
    // The match is exact and starts at the first character, so text with leading white space is
    // refused.
    return text && text->text() && std::strncmp(text->text(), "<?xml", 5) == 0;
}

CmObject* XMLToImportItems::convert(CmObject* object)
{
    auto* text = cmCast<CmString>(object);
    IVstSampler* sampler = ImportItems::getPackageSampler();
    if (!text || !sampler)
        return nullptr;
    VstSamplesPack* pack = VstSamplesPack::createFromXml(text->text(), sampler);
    return pack ? importListHolding(pack) : nullptr;
}
