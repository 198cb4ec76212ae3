/*
 * Lets a zone of a program be shown, previewed, located and copied into another program. The node
 * stores an index instead of a zone: getZone has the parent load its program and looks the zone up
 * afresh, and the menu, messages, sample info, preview and import all start from that call. When
 * the zone's file is missing, buildContextMenu offers two commands whose tags come back through
 * handleMessage and go to the sampler's import editor. importItems adds clones to the target, so
 * the source program keeps its own zones.
 */
#include "browser/contentnodes/vstsamplenode.h"

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/programimport.h"
#include "browser/contentnodes/samplepreview.h"
#include "browser/contentnodes/vstpatchnode.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/importoptions.h"
#include "browser/nodes/iimporthost.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "gui/menus/umenu.h"

CM_DEFINE_CLASS(VstSampleNode, BrowserNode)

namespace
{

UTranslatableText sampleNodeLocateText{"Locate..."};
UTranslatableText sampleNodeSearchText{"Search in Directories..."};
// The editor's locate options: ask the user, reload what was found.
constexpr int32_t kSampleNodeLocateAskAndReload = 3;

// The zone was meant to play (not unloaded on request), its file was tried
// and it did not load.
bool sampleNodeFileMissing(const VstSample& zone)
{
    // A zone whose file was not tried yet has kFileOpened clear and does not count as missing, so
    // no menu entries appear for it.
    return !zone.isLoaded() && (zone.flags2 & VstSample::kFileOpened) != 0 &&
           (zone.flags2 & VstSample::kUnloadedOnRequest) == 0;
}

}  // namespace

VstSampleNode::VstSampleNode(BrowserNode* parent, const char* name, int32_t zoneIndex)
    : BrowserNode(parent, name), zoneIndex(zoneIndex)
{
    setChildDepth(kLeaf);
}

VstSampleNode::VstSampleNode(const VstSampleNode& other)
    : BrowserNode(other), ISampleNode(), IImportItem(), zoneIndex(other.zoneIndex)
{
}

int32_t VstSampleNode::queryInterface(const FUID& iid, void** object)
{
    // The casts are needed because each interface base has its own address inside the node; the
    // void pointer handed out must be the one for the requested interface.
    if (contentnode::answerNodeFace(*this, iid, object,
                                    {{&ISampleNode::iid, static_cast<ISampleNode*>(this)},
                                     {&IImportItem::iid, static_cast<IImportItem*>(this)}}))
        return kResultOk;
    return BrowserNode::queryInterface(iid, object);
}

// The zone belongs to the parent's program, so callers must not destroy it. The first call may
// read the program from its file. The index is checked against the loaded program: index 3 in a
// program with 3 zones gives null.
VstSample* VstSampleNode::getZone()
{
    auto* program = cmCast<VstPatchNode>(getParent());
    VstSamplerPatch* patch = program ? program->loadProgram() : nullptr;
    return patch && zoneIndex >= 0 && zoneIndex < patch->getSampleCount() ? patch->getSample(zoneIndex) : nullptr;
}

UBitmap* VstSampleNode::getIcon()
{
    return contentnode::skinIcon("sampleIcon");
}

void VstSampleNode::buildContextMenu(UMenu* menu)
{
    VstSample* zone = menu ? getZone() : nullptr;
    if (!zone || !sampleNodeFileMissing(*zone))
        return;
    menu->addCommandItem(getTranslatedText(sampleNodeLocateText), kLocateTag, this);
    menu->addCommandItem(getTranslatedText(sampleNodeSearchText), kSearchTag, this);
}

int32_t VstSampleNode::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return 0;
    const int64_t tag = message->getInt("Tag");
    if (tag != kLocateTag && tag != kSearchTag)
        return 0;
    // The zone is looked up again because nothing is kept from the time the menu was built; the
    // program may no longer be available, which ends in -1.
    VstSample* zone = getZone();
    VstSamplerPatch* program = zone ? zone->getOwnerPatch() : nullptr;
    // The program hands out its sampler as an interface, while the editor lookup and the pool need
    // the concrete class, hence the dynamic cast.
    auto* sampler = program ? dynamic_cast<VstSampler*>(program->getSampler()) : nullptr;
    IImportEditor* editor = sampler ? IImportEditor::forSampler(sampler) : nullptr;
    if (!editor)
        return -1;
    if (VstSamplesPool* pool = sampler->getSamplesPool())
        pool->setActivePatch(program);
    // May be null. The search or locate still runs then, and just the refresh of the sample info
    // is skipped.
    CmRef<IImportHost> controller = contentnode::importController(*this);
    if (tag == kLocateTag)
    {
        editor->locateMissingSample(zone, kSampleNodeLocateAskAndReload);
        if (controller)
            controller->refreshSampleInfo();
        editor->update(IImportEditor::kRefresh);
    }
    else
    {
        editor->searchMissingSample(zone, 1);
        editor->update(IImportEditor::kRefresh);
        if (controller)
            controller->refreshSampleInfo();
    }
    return 1;
}

bool VstSampleNode::getSampleInfo(SampleInfo& info)
{
    return fillSampleInfo(info, getZone(), false);
}

bool VstSampleNode::startPreview(VstSampler* sampler, double start, float volume, bool loop)
{
    return previewZone(getZone(), sampler, start, volume, loop);
}

bool VstSampleNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    // Runs before the sampler check, so the items that are not sample nodes reach passedOn even
    // when the result is false.
    const std::vector<VstSampleNode*> nodes = programimport::collect<VstSampleNode>(remaining, passedOn);
    VstSamplerPatch* target = options.getTargetProgram();
    IVstSampler* sampler = target ? target->getSampler() : nullptr;
    if (!sampler)
        return false;
    for (VstSampleNode* node : nodes)
    {
        // The nodes can have different parents, so each one resolves its zone through its own
        // program.
        VstSample* zone = node->getZone();
        VstSample* copy = zone ? zone->clone() : nullptr;
        if (!copy)
            continue;
        // The copy must not inherit an unload request from its source: with the flag set,
        // sampleNodeFileMissing would answer false for it even if its file could not be loaded.
        copy->flags2 &= ~VstSample::kUnloadedOnRequest;
        target->addSample(copy);
        if (target->indexOfSample(copy) < 0)
        {
            // A full program refuses the zone: the copy must not stay in the
            // pool, owned by no program.
            if (IVstSampleStore* pool = copy->getPool())
                pool->destroySample(copy);
            continue;
        }
        // Comes after the refusal check, so a copy that was just destroyed is not selected.
        sampler->setSampleSelected(copy, true, true);
    }
    // Files are opened and the change is announced once for the whole batch, after the last copy
    // is in the program. The result is true even when no zone could be copied.
    target->openSampleFiles(false, false);
    sampler->patchChanged(target, true);
    return true;
}
