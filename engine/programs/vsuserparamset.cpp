/*
 * Holds a fixed number of quick control entries and moves them between memory, a binary block and
 * preset elements. An entry names its patch twice: the path text is what gets saved, the pointer
 * is what is used while running. So storePatchPaths has to run before saving to bring the texts up
 * to date, and resolvePatches after loading to find the pointers. Curves are created on demand and
 * may be missing. Listeners hear when an entry is bound anew, while dependents hear when a control
 * changes.
 */
#include "engine/programs/vsuserparamset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/streams/vstsizedblock.h"

namespace
{
// The zone parameters the quick controls drive by default; each takes the
// parameter's name.
constexpr uint32_t kDefaultTargets[VsUserParamSet::kCount] = {
    zoneparam::kCutoff,   zoneparam::kResonance,  zoneparam::kDcfAmount,  zoneparam::kDcaAttack,
    zoneparam::kDcaDecay, zoneparam::kDcaSustain, zoneparam::kDcaRelease, zoneparam::kDcaAmount,
};

// The target needs length + 1 bytes. strncpy writes no 0 byte when the text is as long as the
// limit or longer, so it is added by hand.
void copyBounded(char* to, const char* from, int32_t length)
{
    std::strncpy(to, from, size_t(length));
    to[length] = 0;
}

// A text stored with its 0 byte, read up to that byte or the block's end:
// the first `keep` characters are kept and terminated, the rest passed
// over. False when the stream ends before the 0 byte.
bool readStoredText(VstFileStream* stream, char* out, int32_t keep, int64_t end)
{
    int32_t kept = 0;
    bool terminated = false;
    while (stream->tell() < end)
    {
        char c = 0;
        if (!stream->readChar(&c))
            break;
        if (c == 0)
        {
            terminated = true;
            break;
        }
        // Characters beyond the limit are still read but dropped, so the stream ends up behind the
        // 0 byte and the next field starts at the right place.
        if (kept < keep)
            out[kept++] = c;
    }
    out[kept] = 0;
    return terminated;
}

// One record of the block; false when it was cut short. A curve that cannot
// be made is read into a scratch curve, so the records after it stay in
// step.
bool readEntry(VstFileStream* stream, VsUserParam& entry, int64_t end)
{
    // The fields must be read in the order in which write puts them out: target, slot, name, path,
    // curve mark and, if marked, the curve. Name and path need their limit plus one byte.
    int32_t target = 0;
    int16_t slot = 0;
    if (!stream->readInt32(&target) || !stream->readInt16(&slot))
        return false;
    entry.target = target;
    entry.slot = slot;
    if (!readStoredText(stream, entry.name, VsUserParam::kNameLength, end) ||
        !readStoredText(stream, entry.path, VsUserParam::kPathLength, end))
        return false;
    int16_t hasCurve = 0;
    if (!stream->readInt16(&hasCurve))
        return false;
    if (hasCurve == 0)
        return true;
    if (!entry.curve)
        entry.curve.reset(new (std::nothrow) VsParamCurve());
    if (entry.curve)
        return entry.curve->readFromStream(stream);
    VsParamCurve scratch;
    scratch.readFromStream(stream);
    return false;
}

// The leading decimal number of an attribute; false when it is missing or
// no number.
bool integerAttribute(IPresetRestoreCallback* reader, const char* name, int32_t* value)
{
    return parsePresetInteger(findPresetAttribute(reader, name), value);
}

// The result is a usable array index whatever the preset holds: -3 becomes 0, and a number past
// the end becomes the last entry.
int32_t indexAttribute(IPresetRestoreCallback* reader)
{
    int32_t index = 0;
    integerAttribute(reader, "idx", &index);
    return std::clamp(index, 0, VsUserParamSet::kCount - 1);
}
}  // namespace

VsUserParamSet::VsUserParamSet() = default;

// assign copies the entries' contents but not their patch pointers, listeners or dependents, so a
// copy has to be resolved against a program of its own.
VsUserParamSet::VsUserParamSet(const VsUserParamSet& other) : CPresetObject(other)
{
    assign(other);
}

VsUserParamSet::~VsUserParamSet()
{
    delete dependents;
    dependents = nullptr;
    for (int32_t k = kCount - 1; k >= 0; --k)
        entries[k].curve.reset();
}

void VsUserParamSet::assign(const VsUserParamSet& other)
{
    if (&other == this)
        return;
    for (int32_t k = 0; k < kCount; ++k)
    {
        VsUserParam& entry = entries[k];
        const VsUserParam& source = other.entries[k];
        entry.target = source.target;
        entry.slot = source.slot;
        std::memcpy(entry.name, source.name, sizeof entry.name);
        std::memcpy(entry.path, source.path, sizeof entry.path);
        // An existing curve object is reused for the copy. If a new one cannot be allocated, the
        // entry is left without a curve and the loop goes on.
        if (!source.curve)
            entry.curve.reset();
        else if (VsParamCurve* curve = getCurve(k, true))
            curve->assign(*source.curve);
    }
}

// The name is kept, and a curve object stays allocated with its contents reset. An index without
// an entry is ignored.
void VsUserParamSet::resetEntry(int32_t index)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return;
    entry->target = -1;
    entry->slot = VsUserParam::kUnassignedSlot;
    if (entry->curve)
        entry->curve->resetToDefaults();
    entry->path[0] = 0;
    entry->patch = nullptr;
}

void VsUserParamSet::resetAll()
{
    for (int32_t k = 0; k < kCount; ++k)
        resetEntry(k);
}

void VsUserParamSet::resetToDefaults()
{
    resetAll();
    for (int32_t k = 0; k < kCount; ++k)
    {
        // The reset above leaves the names alone, so they are written here. The slot stays
        // unassigned; only name and target get a default.
        setName(k, zoneparam::row(kDefaultTargets[k]).name);
        entries[k].target = int32_t(kDefaultTargets[k]);
    }
}

void VsUserParamSet::setName(int32_t index, const char* text)
{
    if (VsUserParam* entry = getEntry(index); entry && text)
        copyBounded(entry->name, text, VsUserParam::kNameLength);
}

void VsUserParamSet::setPath(int32_t index, const char* text)
{
    if (VsUserParam* entry = getEntry(index); entry && text)
        copyBounded(entry->path, text, VsUserParam::kPathLength);
}

// The entry keeps ownership of the curve. Null means there is no such entry, no curve and none
// asked for, or no memory.
VsParamCurve* VsUserParamSet::getCurve(int32_t index, bool create)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return nullptr;
    if (!entry->curve && create)
        entry->curve.reset(new (std::nothrow) VsParamCurve());
    return entry->curve.get();
}

void VsUserParamSet::resolvePatch(int32_t index, VstSamplerPatch* program)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return;
    // Without a program only the pointer is dropped; the path stays, so the entry can be resolved
    // later against another program.
    if (!program)
        entry->patch = nullptr;
    else if (entry->patch || entry->path[0] != 0)
    {
        entry->patch = program->findPatchByPath(entry->path);
        // A path that leads nowhere is erased, so the entry is not searched for again and is saved
        // without a patch.
        if (!entry->patch)
            entry->path[0] = 0;
    }
    // The listeners are told even if the pointer did not change. They must not add or remove
    // listeners during the call, because that would alter the vector being walked.
    for (IVsUserParamListener* listener : listeners)
        listener->userParamRebound(this, index);
}

void VsUserParamSet::resolvePatches(VstSamplerPatch* program)
{
    for (int32_t k = 0; k < kCount; ++k)
        resolvePatch(k, program);
}

void VsUserParamSet::storePatchPaths(VstSamplerPatch* patch)
{
    if (!patch)
        return;
    for (VsUserParam& entry : entries)
    {
        // Entries bound to a patch outside this subtree keep their stored text, as do entries
        // without a pointer.
        if (!entry.patch || (entry.patch != patch && !patch->containsChild(entry.patch, true)))
            continue;
        VstPath path;
        entry.patch->getPath(path);
        copyBounded(entry.path, path.getString() ? path.getString() : "", VsUserParam::kPathLength);
    }
}

void VsUserParamSet::rebasePaths(const char* prefix)
{
    if (!prefix)
        return;
    for (VsUserParam& entry : entries)
    {
        // The first part of the path is exchanged and the rest kept: with the prefix "New",
        // "Old/Drums/Kick" becomes "New/Drums/Kick". A path without a slash is not changed.
        const char* slash = std::strchr(entry.path, '/');
        if (!slash)
            continue;
        char rebased[VsUserParam::kPathLength + 1] = {};
        copyBounded(rebased, prefix, VsUserParam::kPathLength);
        const size_t used = std::strlen(rebased);
        // strncat adds its own 0 byte, so the limit is what is left of kPathLength and the buffer
        // has one byte more. A result that is too long is cut at its end.
        std::strncat(rebased, slash, VsUserParam::kPathLength - used);
        std::memcpy(entry.path, rebased, sizeof rebased);
    }
}

void VsUserParamSet::addListener(IVsUserParamListener* listener)
{
    // A listener is entered once however often it is added, so a single removal is enough.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void VsUserParamSet::removeListener(IVsUserParamListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void VsUserParamSet::addDependency(Dependent* dependent)
{
    if (!dependent)
        return;
    // The list exists only while it has members; removeDependency deletes it with the last one. A
    // null pointer therefore just means that nobody is waiting.
    if (!dependents)
        dependents = new (std::nothrow) VsUserParamDependecies();
    if (dependents && !dependents->contains(dependent))
        dependents->add(dependent);
}

void VsUserParamSet::removeDependency(Dependent* dependent)
{
    if (!dependents)
        return;
    dependents->remove(dependent);
    if (dependents->isEmpty())
    {
        delete dependents;
        dependents = nullptr;
    }
}

void VsUserParamSet::quickControlChanged(int32_t index)
{
    if (!dependents)
        return;
    // A dependent must not remove itself from inside this call: the node is still needed for the
    // next step, and removing the last one deletes the whole list.
    for (const auto* node = dependents->getHead(); node; node = node->next)
        node->value->quickControlChanged(index);
}

bool VsUserParamSet::write(VstFileStream* stream) const
{
    if (!stream || !stream->writeFourCC(kBlockTag))
        return false;
    VstSizedBlock block(stream);
    bool ok = block.beginWrite() && stream->writeInt32(kBlockVersion) && stream->writeInt32(kCount);
    for (const VsUserParam& entry : entries)
    {
        // After the first failure ok keeps the remaining writes from running. A stored text has at
        // least its 0 byte, so a count of 0 counts as a failure even for an empty name.
        ok = ok && stream->writeInt32(entry.target) && stream->writeInt16(entry.slot) &&
             stream->writeString(entry.name, true) > 0 && stream->writeString(entry.path, true) > 0 &&
             stream->writeInt16(entry.curve ? 1 : 0);
        if (entry.curve)
            ok = ok && entry.curve->writeToStream(stream);
    }
    // endWrite stands first so that the block is closed even after a failed write; with ok in
    // front it would be skipped.
    return block.endWrite() > 0 && ok;
}

bool VsUserParamSet::readChunk(VstFileStream* stream)
{
    uint32_t tag = 0;
    if (!stream || !stream->readFourCC(&tag) || tag != kBlockTag)
        return false;
    VstSizedBlock block(stream);
    // If the block claims to end at 5000 but the stream has 4200 bytes, 4200 is used, which also
    // bounds the text reads.
    block.beginRead();
    // A block that claims more than the stream holds ends with the stream.
    const int64_t end = std::min(block.getPosition(), stream->getSize());
    int32_t version = 0;
    int32_t count = 0;
    if (stream->readInt32(&version) && stream->readInt32(&count))
    {
        // Records past kCount are read into a scratch entry, so a block with more entries than
        // this set can still be walked.
        for (int32_t k = 0; k < count && stream->tell() < end; ++k)
        {
            VsUserParam scratch;
            // A failed record is dropped; the block's end is still found.
            if (!readEntry(stream, k < kCount ? entries[k] : scratch, end))
                break;
        }
    }
    // Moves behind the block however much of it was read, so the caller can go on with what
    // follows. A cut-short record therefore still gives true; false is left for a missing stream
    // or a wrong tag.
    stream->seek(end, 0);
    return true;
}

bool VsUserParamSet::restore(IPresetRestoreCallback* reader)
{
    if (!reader)
        return false;
    const char* element = reader->getName();
    if (!element)
        return true;
    if (std::strcmp(element, "Param") == 0)
    {
        // A name or patch attribute that is missing leaves the old text in place. Only the path is
        // set here, so the pointer needs resolvePatch afterwards.
        VsUserParam& entry = entries[indexAttribute(reader)];
        int32_t value = -1;
        integerAttribute(reader, "target", &value);
        // -1 stands for no target and is the lowest value let through; larger numbers are cut to
        // 16 bits' worth.
        entry.target = std::clamp(value, -1, 65535);
        if (const char* text = findPresetAttribute(reader, "name"))
            copyBounded(entry.name, text, VsUserParam::kNameLength);
        if (const char* text = findPresetAttribute(reader, "patch"))
            copyBounded(entry.path, text, VsUserParam::kPathLength);
        // The number is unsigned in the preset and signed in memory: 40000 is kept as -25536, and
        // store turns it back into 40000.
        value = 0;
        integerAttribute(reader, "type", &value);
        // The kind byte and the option byte, kept as their 16 bits.
        entry.slot = int16_t(uint16_t(std::clamp(value, 0, 65535)));
    }
    else if (std::strcmp(element, "ParamCurve") == 0)
    {
        // The curve is created if the entry has none. Without memory the element is skipped and
        // the restore still succeeds.
        if (VsParamCurve* curve = getCurve(indexAttribute(reader), true))
            curve->restore(reader);
    }
    return true;
}

bool VsUserParamSet::store(IPresetStoreCallback* writer)
{
    if (!writer)
        return false;
    // The order must match the values array below, and the count of 5 passed to writeElement must
    // fit both.
    static const char* const kNames[] = {"idx", "target", "name", "type", "patch"};
    for (int32_t k = 0; k < kCount; ++k)
    {
        const VsUserParam& entry = entries[k];
        // Each number needs its own buffer, because the texts are all in use together when the
        // element is written.
        char index[48];
        char target[48];
        char type[48];
        const char* values[] = {formatPresetInteger(k, index, sizeof index),
                                formatPresetInteger(entry.target, target, sizeof target), entry.name,
                                formatPresetInteger(uint16_t(entry.slot), type, sizeof type), entry.path};
        writer->writeElement("Param", 5, kNames, values);
        // An entry without a target is stored without its curve, unlike in write, which saves each
        // curve that exists.
        if (entry.curve && entry.target != -1)
            entry.curve->writeElement(writer, "ParamCurve", k);
    }
    return true;
}
