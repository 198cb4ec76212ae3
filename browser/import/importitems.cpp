/*
 * Collects import items from objects or drag packages and runs them into the target program. An
 * import starts directly through performImport, or through postImport, whose message comes back to
 * handleMessage and ends in performImport. The rounds there let one item handle all of its kind,
 * then the mapping works on the zones left selected in the target. Lists are either owning or
 * plain, and this decides who must give back an element's count. The package sampler and the
 * nesting depth are shared by all lists, which ties the code to the main thread.
 */
#include "browser/import/importitems.h"

#include <memory>

#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importoptions.h"
#include "browser/import/pathimportitem.h"
#include "browser/nodes/foldernode.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "gui/dataexchange/udatapackage.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(ImportItems, CmObject)

namespace
{

UTranslatableText importItemsProgramFull{"The program is full: no more samples can be added to it."};

// The sampler the XML converter reads zones on; main thread only.
IVstSampler* importPackageSampler = nullptr;

// How many imports run inside one another: a path item runs an import of
// its own for the nodes of its files. Main thread only.
int32_t importNestingDepth = 0;

// Both plain lists hold the same elements in any order.
bool sameImportElements(const CmLinkedList& a, const CmLinkedList& b)
{
    // With equal counts a one-way membership test is enough, provided no element occurs twice.
    if (a.getCount() != b.getCount())
        return false;
    for (auto* node = a.getHead(); node; node = node->next)
        if (!b.contains(node->element))
            return false;
    return true;
}

}  // namespace

ImportItems::ImportItems() : ImportItems(false) {}

ImportItems::ImportItems(bool owning)
{
    items.setOwnership(owning ? CmContainer::kShared : CmContainer::kNotOwned);
}

ImportItems::ImportItems(const ImportItems& other) : CmObject(other)
{
    // A copy always holds its elements with counts of its own.
    items.setOwnership(CmContainer::kShared);
    for (auto* node = other.items.getHead(); node; node = node->next)
        items.append(node->element);
}

bool ImportItems::add(CmObject* object)
{
    // Null is refused, and the result tells appendAll whether the element really went in.
    return object && items.append(object);
}

ImportItems* ImportItems::ImportItemsFromObjects(const CmContainer& objects)
{
    auto* list = new ImportItems(true);
    std::unique_ptr<CmIterator> iterator(objects.newIterator());
    while (iterator && !iterator->isDone())
    {
        CmObject* object = iterator->next();
        if (!object)
            continue;
        // Asked before the folder test, so a folder node that offered the interface itself would
        // go in as it is.
        if (cmQuery<IImportItem>(object))
            list->add(object);
        else if (auto* folder = cmCast<FolderNode>(object))
        {
            if (FPath* path = folder->getPath())
            {
                // The new path item adopts this count; the folder node keeps its own.
                path->incrementRefCount();
                auto* item = new PathImportItem(path);
                list->add(item);
                item->decrementRefCount();
            }
        }
    }
    return list;
}

IVstSampler* ImportItems::getPackageSampler()
{
    return importPackageSampler;
}

ImportItems* ImportItems::fromDataPackage(UDataPackage* package, IVstSampler* sampler)
{
    // Stored before the loop, because getAs may run the XML converter, which reads it. It stays
    // set until the next call, also when package is null.
    importPackageSampler = sampler;
    if (!package)
        return nullptr;
    auto* list = new ImportItems(true);
    for (int32_t k = 0; k < package->getCount(); ++k)
    {
        CmRef<ImportItems> element = CmRef<ImportItems>::adopt(cmCast<ImportItems>(package->getAs(k, "ImportItems")));
        if (element)
            list->appendAll(*element);
    }
    if (list->items.isEmpty())
    {
        list->decrementRefCount();
        return nullptr;
    }
    return list;
}

void ImportItems::appendAll(ImportItems& other)
{
    // For a plain source, an element at count 1 goes to 2 in add and back to 1 below. The source
    // then still points at elements it no longer has a count for, so it should not be used to hand
    // them on again.
    for (auto* node = other.items.getHead(); node; node = node->next)
    {
        if (!add(node->element))
            continue;
        // A plain list's elements come with the one count their maker gave
        // them, which this list now holds in place of its own.
        if (!other.isOwning() && isOwning())
            node->element->decrementRefCount();
    }
}

int32_t ImportItems::getSampleCount() const
{
    int32_t count = 0;
    for (auto* node = items.getHead(); node; node = node->next)
    {
        if (CmRef<IImportItem> face = cmQuery<IImportItem>(node->element))
            count += face->getSampleCount();
    }
    return count;
}

void ImportItems::removeItemsWithout(const FUID& iid)
{
    for (auto* node = items.getHead(); node;)
    {
        CmObject* object = node->element;
        // The next node is read first, since removeObject takes the current one out of the list.
        node = node->next;
        void* face = nullptr;
        const bool offered = object->queryInterface(iid, &face) == kResultOk && face;
        // Adopts the reference a successful query returned, so it is given back at the end of each
        // pass.
        CmRef<FUnknown> query = CmRef<FUnknown>::adopt(offered ? static_cast<FUnknown*>(face) : nullptr);
        if (!offered)
            items.removeObject(object);
    }
}

bool ImportItems::postImport(const ImportOptions& options)
{
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return false;
    // Keeps the list alive while the message waits, even if the caller drops its own count at
    // once; handleMessage gives this one back.
    incrementRefCount();
    auto* message = new FMessage("import");
    // The message carries a copy, so the caller may change or destroy its options before the
    // import runs.
    message->setObject("options", new ImportOptions(options), 1);
    messenger->post(this, message);
    messenger->skipNextDispatch();
    return true;
}

int32_t ImportItems::handleMessage(FMessage* message)
{
    if (!message || !message->isName("import"))
        return 0;
    if (auto* options = cmCast<ImportOptions>(message->getObject("options")))
        performImport(*options);
    // Dropped even when the message held no options. It may destroy this list, so no member may be
    // touched afterwards. An "import" message sent without postImport's count would take away
    // someone else's.
    decrementRefCount();
    return 1;
}

bool ImportItems::performImport(ImportOptions& options)
{
    VstSamplerPatch* target = options.getTargetProgram();
    // The mapping works on the selection, so zones selected earlier must be cleared or they would
    // be remapped with the new ones.
    if (target)
        target->deselectAllSamples();

    // The rounds work on these two lists and leave items as it is, so the loop below can walk it
    // undisturbed.
    CmLinkedList remaining;
    CmLinkedList passedOn;
    for (auto* node = items.getHead(); node; node = node->next)
        remaining.append(node->element);

    // Every round starts with an empty passedOn and hands it on as the next
    // remaining list, so no item is imported twice; the rounds end when
    // nothing is passed on or no item took anything out of the list.
    bool imported = false;
    ++importNestingDepth;
    for (auto* node = items.getHead(); node && !remaining.isEmpty(); node = node->next)
    {
        // Already imported by an earlier item of its kind. With path A, sample S, path B: A
        // imports A and B and passes on S, S runs the second round, and B is never reached or is
        // skipped here.
        if (!remaining.contains(node->element))
            continue;
        CmRef<IImportItem> face = cmQuery<IImportItem>(node->element);
        if (!face)
            continue;
        passedOn.removeAll();
        if (face->importItems(remaining, passedOn, options))
            imported = true;
        face = nullptr;
        if (passedOn.isEmpty() || sameImportElements(passedOn, remaining))
            break;
        remaining.removeAll();
        for (auto* passed = passedOn.getHead(); passed; passed = passed->next)
            remaining.append(passed->element);
    }
    // An import started by a path item goes from depth 1 to 2 and back to 1, so it is not
    // outermost; only the return to 0 is.
    const bool outermost = --importNestingDepth == 0;

    if (imported && target)
        applyMapping(options);
    // Without a target the current program was full: say why nothing came,
    // once, in the outermost import.
    auto* engine = dynamic_cast<VstSampler*>(options.sampler);
    // The target is also null when there is no current program at all; the getCurrentPatch test
    // keeps the message from appearing then.
    if (outermost && !imported && !target && engine && engine->getCurrentPatch())
        UAlert::showNoteAlert(getTranslatedText(importItemsProgramFull));
    // Sent even when nothing was imported, and by nested imports too, so one user action can give
    // several updates.
    if (IImportEditor* editor = IImportEditor::forSampler(options.sampler))
        editor->update(IImportEditor::kZonesImported);
    return imported;
}

void ImportItems::applyMapping(ImportOptions& options)
{
    VstSamplerPatch* target = options.getTargetProgram();
    const int32_t lowKey = options.range.lowKey();
    switch (options.mappingMode)
    {
        case ImportOptions::kMapChromatic:
            // getKeyWidth limits the width to 1 to 128: a setting of 0 maps one key per sample,
            // 200 maps 128.
            target->mapChromatic(lowKey, options.getKeyWidth(), true);
            break;
        case ImportOptions::kMapOnWhiteKeys:
            target->mapOnWhiteKeys(lowKey, true);
            break;
        case ImportOptions::kMapOnBlackKeys:
            target->mapOnBlackKeys(lowKey, true);
            break;
        case ImportOptions::kMapOverlapping:
            // Every selected zone gets the same key and velocity range, so they sound on top of
            // each other.
            target->setSelectedRanges(options.range.toKeyVelocityRange(), true);
            break;
        case ImportOptions::kMapVelocity:
        {
            const int32_t keys[2] = {options.range.lowKey(), options.range.highKey()};
            target->mapVelocity(keys, true);
            break;
        }
        // kNoMapping and unknown modes leave the ranges as the importers set them.
        default:
            break;
    }
    // Independent of the mode, so root keys are set here even when nothing was mapped.
    if (!options.keepRootKeys)
        target->setRootKeys(0, true);
}
