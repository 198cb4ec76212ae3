/*
 * Carries out the editor's zone commands by moving copies between the program tree, an in-memory
 * clipboard patch and a one-step undo snapshot. Copy walks the tree once, filling the clipboard
 * patch and the system clipboard text together; Paste looks at that text first and falls back to
 * the clipboard patch when the text is its own or cannot be imported. Edits that go through
 * copyProgram must call it before they change anything, because it replaces the single snapshot
 * that Undo swaps back. Tree changes made here run under a ZoneEditGuard. Zones made outside a
 * patch come from the sample pool and must be given back to it.
 */
#include "engine/sampler/vstsamplerclipboard.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/regiontextwriter.h"
#include "engine/zones/vstsample.h"
#include "platform/system/platformclipboard.h"

namespace
{

constexpr const char* kHeader = "<?xml version=\"1.0\"?><vst-xml version=\"1.0\">";
constexpr const char* kTrailer = "</vst-xml>";
// Room kept free at the buffer's end for the closing tags: regions and
// folder start tags never use it, so every folder and the document close.
constexpr size_t kClosingReserve = 4096;

bool isSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

// A token no other instance shares (nor one made later at the same
// address): 64 random bits in hex.
std::string makeOriginatorLine()
{
    std::random_device device;
    const uint64_t token = (uint64_t(device()) << 32) ^ uint64_t(device());
    // The finished line takes 50 characters (21 before the token, 16 hex digits, 13 for the end
    // tag), so 64 bytes hold it with its terminator.
    char line[64];
    std::snprintf(line, sizeof line, "<originator>Orvelune %016" PRIx64 "</originator>", token);
    return line;
}

// The first folder selected below patch, depth first.
VstSamplerPatch* findSelectedFolder(VstSamplerPatch* patch)
{
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
    {
        VstSamplerPatch* child = patch->getChild(k);
        // The child is tested before its own children, so a selected folder wins over selected
        // folders nested in it.
        if (child->isFolderSelected())
            return child;
        if (VstSamplerPatch* found = findSelectedFolder(child))
            return found;
    }
    return nullptr;
}

}  // namespace

// One growing, zero-terminated text in a fixed block. Each append either fits whole or is undone
// by putting the terminator back at the old end, so a cut-off tag never stays in the text.
class VstSamplerClipboard::TextBuffer
{
public:
    // A failed allocation gives a null block instead of an exception; valid() must be checked
    // before start(), which writes to the block at once.
    explicit TextBuffer(size_t capacity) : capacity(capacity), data(new (std::nothrow) char[capacity]) {}

    bool valid() const { return data != nullptr; }
    size_t size() const { return length; }
    char* text() const { return data.get(); }

    void start()
    {
        data[0] = '\0';
        length = 0;
        append(kHeader, capacity);
    }
    // Appends text whole or not at all, leaving the closing reserve free
    // unless closing is set.
    bool append(const char* piece, size_t room)
    {
        // The writer goes on from the text already in the block, so its size before the append is
        // the point to return to.
        RegionTextWriter out(data.get(), room);
        const size_t before = out.size();
        out.append(piece);
        return keepOrUndo(out, before);
    }
    // Opening tags stop short of the reserve while closing tags may use it. In the small buffer
    // that is 1048576 - 4096 = 1044480 bytes for everything but the closing tags.
    bool appendTag(const char* piece) { return append(piece, capacity - kClosingReserve); }
    bool appendClosing(const char* piece) { return append(piece, capacity); }
    bool appendFolderStart(const char* name)
    {
        // All three pieces go through one writer, so running out of room in any of them, the
        // escaped name included, takes back the whole tag.
        RegionTextWriter out(data.get(), capacity - kClosingReserve);
        const size_t before = out.size();
        out.append("<folder name=\"");
        out.escaped(name);
        out.append("\">");
        return keepOrUndo(out, before);
    }
    // A region element, dropped whole when it is cut short or the zone has
    // no sample file (the element would stay open).
    bool appendRegion(const VstSample* zone, int32_t id)
    {
        if (zone->writeRegionXml(data.get(), capacity - kClosingReserve, id))
        {
            // Only the new piece is measured, starting at the old end, so a long text is not
            // scanned again for every region.
            length += std::strlen(data.get() + length);
            return true;
        }
        // A failed write may have left part of an element behind; the terminator at the old length
        // cuts it off.
        data[length] = '\0';
        return false;
    }

private:
    bool keepOrUndo(const RegionTextWriter& out, size_t before)
    {
        if (out.ok())
        {
            length = out.size();
            return true;
        }
        data[before] = '\0';
        return false;
    }

    size_t capacity;
    // Matches the position of the terminator after every append, kept or undone.
    size_t length = 0;
    std::unique_ptr<char[]> data;
};

VstSamplerClipboard::VstSamplerClipboard(VstSampler* owner)
    : sampler(owner), samplesPool(CmRef<VstSamplesPool>::retain(owner->getSamplesPool())),
      originatorLine(makeOriginatorLine())
{
    clipboardPatch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
    snapshot = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
}

VstSamplerClipboard::~VstSamplerClipboard()
{
    // The patches free their zones into the pool, which this object keeps
    // alive until they are gone.
    clipboardPatch.reset();
    snapshot.reset();
    // The copied zone belongs to no patch, so clearing the patches does not free it. It has to go
    // here, while the pool member still exists.
    destroyZone(copiedZone);
}

// The zone has no owner patch; whoever asks for it must hand it to destroyZone. Null when there is
// no pool or the pool makes none.
VstSample* VstSamplerClipboard::makeZone()
{
    return samplesPool ? samplesPool->createSample(nullptr) : nullptr;
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
void VstSamplerClipboard::destroyZone(VstSample*& zone)
{
    if (zone && samplesPool)
        samplesPool->destroySample(zone);
    zone = nullptr;
}

bool VstSamplerClipboard::canPaste() const
{
    // Any text counts, without a look at its content, so Paste may still find nothing it can
    // import.
    if (PlatformClipboard::hasText())
        return true;
    return clipboardPatch && clipboardPatch->getTotalSampleCount() > 0;
}

// --- Copy.

void VstSamplerClipboard::copyToSystemClipboard(VstSamplerPatch* patch)
{
    // Cleared before the early returns, so a copy that fails leaves no older text for Paste to
    // pick up.
    PlatformClipboard::clear();
    if (!clipboardPatch)
        return;
    clipboardPatch->clear(true);
    // Reckons 1000 bytes for a zone: 1048 zones give 1048000 and stay in the small buffer, 1049
    // give 1049000 and take the large one. The 64-bit product cannot overflow.
    const bool large = patch && int64_t(patch->getTotalSampleCount()) * 1000 > int64_t(kSmallBuffer);
    TextBuffer text(large ? kLargeBuffer : kSmallBuffer);
    if (!text.valid())
        return;
    text.start();
    text.appendTag(originatorLine.c_str());
    if (!patch)
        patch = sampler->getRootPatch();
    if (patch)
        copyZones(patch, clipboardPatch.get(), &text);
    text.appendClosing(kTrailer);
    PlatformClipboard::putText(text.text(), text.size());
}

// Copies one level and calls itself for the children. The folder's start tag, its zones, its
// children and its end tag must follow in this order for the elements to nest.
void VstSamplerClipboard::copyZones(VstSamplerPatch* source, VstSamplerPatch* target, TextBuffer* text)
{
    // 1. A selected folder is written as a folder element around its part.
    bool folderTag = false;
    // folderTag is set only when the start tag really went in, so the end tag is never written
    // without its partner.
    if (source->isFolderSelected() && text && text->size() <= kTextLimit)
        folderTag = text->appendFolderStart(source->getNameText());
    // 3. Selected zones, in order; past the text limit they are copied
    // here but left out of the text.
    for (int32_t k = 0; k < source->getSampleCount(); ++k)
    {
        VstSample* zone = source->getSample(k);
        if (!isSelected(zone))
            continue;
        VstSample* clone = zone->clone();
        if (!clone)
            continue;
        // The limit is tested before the region, not after it: in the small buffer a region that
        // starts at 1040383 bytes still has 4097 left before the reserve. One that does not fit is
        // dropped from the text, while its clone stays in the clipboard patch.
        if (text && text->size() <= kTextLimit)
            text->appendRegion(clone, k);
        // Only the clone loses the mark; the source zone stays selected, which Cut relies on when
        // it deletes the selection afterwards.
        clone->zoneFlags &= ~uint32_t(VstSampleParameters::kSelected);
        // The clone keeps sort index 0 and goes in front, so the clipboard
        // patch holds the zones reversed; Paste puts each zone it takes in
        // front in turn, which gives them back in their order.
        target->addSample(clone);
        // A clone the target did not take has no owner to free it later.
        if (target->indexOfSample(clone) < 0)
            destroyZone(clone);
    }
    // 2., 4. to 6. and 8.: loading flags, voice limits, alternate steps,
    // racks, quick controls.
    target->copyPartsFrom(source);
    // 7.
    for (int32_t k = 0; k < source->getChildCount(); ++k)
    {
        VstSamplerPatch* child = source->getChild(k);
        // An unselected folder gets no folder of its own: its selected zones land directly in
        // target. The same happens when no child folder can be added.
        VstSamplerPatch* into = target;
        if (child->isFolderSelected())
        {
            if (VstSamplerPatch* folder = target->addChildFolder())
                into = folder;
        }
        // When into is still target, this call gives target the child's name; the rename at the
        // end of the outer call sets the source's name again.
        copyZones(child, into, text);
    }
    // 9.
    if (folderTag)
        text->appendClosing("</folder>\r");
    // 10.
    sampler->renamePatch(target, source->getNameText());
}

void VstSamplerClipboard::cut(VstSamplerPatch* patch, bool takeSnapshot)
{
    PlatformClipboard::clear();
    copyToSystemClipboard(patch);
    // Deleting clears the system clipboard again, so the Paste that follows takes the cut zones
    // from the clipboard patch.
    deleteSelection(patch, takeSnapshot);
}

// --- Delete.

void VstSamplerClipboard::deleteSelection(VstSamplerPatch* patch, bool takeSnapshot)
{
    PlatformClipboard::clear();
    // Must come before any zone is removed. With a null patch copyProgram only empties the
    // snapshot, and Undo then has nothing to swap.
    if (takeSnapshot)
        copyProgram(patch);
    if (patch)
    {
        ZoneEditGuard gate(sampler);
        // The key table is reset while the zones still exist, before the deletion frees them.
        sampler->resetProgramKeyTable(patch);
        patch->deleteZones(true);
        sampler->patchChanged(patch, true);
        return;
    }
    VstSamplerPatch* root = sampler->getRootPatch();
    if (!root)
        return;
    {
        ZoneEditGuard gate(sampler);
        for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
        {
            VstSamplerPatch* program = root->getChild(slot);
            if (!program)
                continue;
            sampler->resetProgramKeyTable(program);
            program->removeSelected(false);
            if (Alternate* steps = program->getAlternate(false))
                steps->removeAllSteps();
            char name[VstSamplerPatch::kNameSize];
            // Slots count from 0 and names from 1, as at engine creation: slot 0 becomes "Program
            // 1".
            std::snprintf(name, sizeof name, "Program %d", int(slot + 1));
            sampler->renamePatch(program, name);
        }
        // The channel's zone lists are rebuilt before the gate opens.
        sampler->resetToCurrentPrograms();
    }
}

// --- Paste.

void VstSamplerClipboard::paste(VstSamplerPatch* patch, const KeyVelocityRangeStore* range, bool replaceSelection,
                                bool adoptName)
{
    // Works on a copy, since the editor's paste key may be set in it below and the caller's range
    // must not change.
    KeyVelocityRangeStore pasteRange;
    if (range)
        pasteRange.copyFrom(*range);
    VstSamplerPatch* target = patch ? patch : sampler->getCurrentPatch();

    // Text of another instance or program goes through the region reader.
    std::string text;
    // Finding this instance's originator line means the clipboard patch holds the same zones with
    // their complete settings, so the text is passed over.
    if (target && PlatformClipboard::getText(text) && !text.empty() && text.find(originatorLine) == std::string::npos)
    {
        if (IVsEditor* editor = sampler->getEditorInterface())
        {
            const int32_t key = editor->getPasteKey();
            // A key of -1 means the editor names none, and the range stays as the caller gave it.
            if (key != -1)
                pasteRange.setKey(key);
        }
        ZoneEditGuard gate(sampler);
        const bool imported = target->importRegionXml(text.data(), int32_t(text.size()), pasteRange, true);
        // A failed import does not end the command; it goes on with the clipboard patch below.
        if (imported)
        {
            sampler->patchChanged(target, true);
            sampler->selectFirstSampleIfOutside();
            return;
        }
    }

    if (!clipboardPatch || !target)
        return;
    // Taken before the selection is removed, so one Undo brings back both the replaced zones and
    // the state before the paste.
    copyProgram(target);
    {
        ZoneEditGuard gate(sampler);
        if (replaceSelection)
        {
            sampler->resetProgramKeyTable(target);
            target->removeSelected(false);
        }
        VstSamplerPatch* receiver = target;
        // A target that is itself selected receives the zones directly; otherwise the first
        // selected folder below it does, if there is one.
        if (!target->isFolderSelected() && target->getChildCount() > 0)
        {
            if (VstSamplerPatch* folder = findSelectedFolder(target))
                receiver = folder;
        }
        receiver->pasteZones(clipboardPatch.get(), pasteRange, adoptName);
        sampler->patchChanged(target, true);
    }
    sampler->selectFirstSampleIfOutside();
}

// --- Undo.

VstSamplerPatch* VstSamplerClipboard::findSlotProgram(VstSamplerPatch* patch, int32_t& slot) const
{
    // Set first, so the early return also leaves a defined value. On a null result the slot may
    // still be out of range, and callers must not use it.
    slot = -1;
    VstSamplerPatch* root = sampler->getRootPatch();
    if (!patch || !root)
        return nullptr;
    VstSamplerPatch* program = patch->getProgram();
    slot = root->indexOfChild(program);
    return slot >= 0 && slot < VstSampler::kProgramCount ? program : nullptr;
}

void VstSamplerClipboard::copyProgram(VstSamplerPatch* patch)
{
    if (!snapshot)
        return;
    // The old snapshot goes before the checks: if this program cannot be taken, Undo does nothing
    // rather than bring back an older edit.
    snapshot->clear(false);
    snapshotSlot = -1;
    int32_t slot = -1;
    VstSamplerPatch* program = findSlotProgram(patch, slot);
    if (!program || (program->getSampleCount() == 0 && program->getChildCount() == 0))
        return;
    sampler->notifyEditorRefresh();
    snapshotSlot = slot;
    snapshot->copyFrom(program);
    snapshot->orderZoneTables();
}

void VstSamplerClipboard::undo()
{
    VstSamplerPatch* root = sampler->getRootPatch();
    if (snapshotSlot < 0 || snapshotSlot >= VstSampler::kProgramCount || !snapshot || !root)
        return;
    VstSamplerPatch* program = root->getChild(snapshotSlot);
    if (!program)
        return;
    sampler->notifyEditorRefresh();
    {
        ZoneEditGuard gate(sampler);
        sampler->resetProgramKeyTable(program);
        program->closeSampleFiles(false, false);
        // The tree takes the snapshot's reference and hands the program's
        // over: the replaced program becomes the unparented snapshot.
        VstSamplerPatch* replaced = root->replaceChild(snapshotSlot, snapshot.get());
        // Nothing has been detached yet at this point, so the snapshot keeps its reference when
        // the swap is refused.
        if (!replaced)
            return;
        // The tree holds the count the snapshot held.
        static_cast<void>(snapshot.detach());
        replaced->setParent(nullptr);
        replaced->setRoot(nullptr);
        // Adopts the reference the tree gave up without adding one. snapshotSlot stays the same,
        // which lets the next Undo swap the two programs back.
        snapshot = CmRef<VstSamplerPatch>::adopt(replaced);
        sampler->notifyEditorRefresh();
        sampler->refreshProgramSlot(snapshotSlot, false);
    }
}

// --- Zone settings.

bool VstSamplerClipboard::copyParameters(VstSample* zone)
{
    // The previous copy is dropped even when zone is null, so a failed Copy Parameters leaves
    // nothing to paste.
    destroyZone(copiedZone);
    if (!zone)
        return false;
    copiedZone = makeZone();
    if (!copiedZone)
        return false;
    copiedZone->copyFrom(zone, true);
    return true;
}

bool VstSamplerClipboard::pasteParameters(VstSample* zone)
{
    if (!copiedZone || !zone)
        return false;
    copyProgram(zone->getOwnerPatch());
    zone->copyFrom(copiedZone, true);
    return true;
}

bool VstSamplerClipboard::resetParameters(VstSample* zone)
{
    if (!zone)
        return false;
    // Reset is a paste from a newly made zone. It is made before the snapshot is taken, so a
    // failure here leaves the earlier Undo state alone.
    VstSample* fresh = makeZone();
    if (!fresh)
        return false;
    copyProgram(zone->getOwnerPatch());
    zone->copyFrom(fresh, true);
    destroyZone(fresh);
    return true;
}

bool VstSamplerClipboard::pasteParametersToSelected(VstSamplerPatch* patch)
{
    if (!copiedZone)
        return false;
    copyProgram(patch);
    applyToSelected(copiedZone, patch);
    // True says there were settings to paste, not that any zone was selected.
    return true;
}

bool VstSamplerClipboard::resetSelectedParameters(VstSamplerPatch* patch)
{
    if (!patch)
        return false;
    VstSample* fresh = makeZone();
    if (!fresh)
        return false;
    copyProgram(patch);
    applyToSelected(fresh, patch);
    // The temporary zone may go now, as every selected zone has already taken its settings.
    destroyZone(fresh);
    return true;
}

void VstSamplerClipboard::applyToSelected(VstSample* source, VstSamplerPatch* patch)
{
    if (!patch || !source)
        return;
    // Reaches every level below patch. Only the zones' own marks count: a selected folder does not
    // bring in its unselected zones.
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        applyToSelected(source, patch->getChild(k));
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
    {
        VstSample* zone = patch->getSample(k);
        if (isSelected(zone))
            zone->copyFrom(source, true);
    }
}
