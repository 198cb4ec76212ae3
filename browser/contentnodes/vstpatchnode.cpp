/*
 * Represents a program inside a file as a browser node, and loads it only when it is needed. The
 * scan reads a program's chunk from the stream, makes nodes for its zones and sub-programs, and
 * notes in each sub-program node where its chunk starts. Expanding or loading such a node later
 * asks the nodes above it for the file's stream and seeks to that position. Once loaded, the
 * program is kept in the node and also answers for its category. The scan must consume each chunk
 * completely, because the next one is found only by where the last one ended.
 */
#include "browser/contentnodes/vstpatchnode.h"

#include <algorithm>
#include <cstring>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/programimport.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/contentnodes/vstsamplenode.h"
#include "browser/import/iimporteditor.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/sampler/programfileprobes.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(VstPatchNode, BrowserNode)
CM_DEFINE_CLASS(VstPatchProgramNode, VstPatchNode)

namespace
{

// Chunk versions the scan knows.
constexpr int32_t kScanRefusedVersion = 4104;
constexpr int32_t kScanFirstNewSampleVersion = 4106;
constexpr int32_t kScanLastSingleSizeVersion = 4107;
constexpr int32_t kScanFirstTailVersion = 4113;
constexpr int32_t kScanFirstParamSetVersion = 4115;
constexpr int32_t kScanFirstBlockEndVersion = 4116;
// The smallest zone chunk: tag, size, version, one value.
constexpr int64_t kScanSmallestSampleChunk = 16;

// A failed tell() counts as nothing left, so the size checks built on this refuse to go on.
int64_t patchScanBytesLeft(VstFileStream& stream)
{
    const int64_t position = stream.tell();
    return position < 0 ? 0 : std::max<int64_t>(0, stream.getSize() - position);
}

// Moves the stream to position when it lies inside the stream.
bool patchScanSeek(VstFileStream& stream, int64_t position)
{
    return position >= 0 && position <= stream.getSize() && stream.seek(position, 0) == position;
}

// Refuses to pass the end of the stream, so a damaged size fails here and not in a later read.
bool patchScanSkip(VstFileStream& stream, int64_t bytes)
{
    return bytes >= 0 && bytes <= patchScanBytesLeft(stream) && patchScanSeek(stream, stream.tell() + bytes);
}

bool patchScanSkipInts(VstFileStream& stream, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
    {
        int32_t ignored = 0;
        if (!stream.readInt32(&ignored))
            return false;
    }
    return true;
}

// The blocks behind the children that versions 4113 on carry: steal
// modes, an optional alternate record, the two racks, the quick controls.
// Their contents are read and dropped.
bool patchScanSkipTail(VstFileStream& stream, int32_t version, int32_t groups, int64_t blockEnd)
{
    if (version >= kScanFirstTailVersion)
    {
        // Four bytes for each voice group and two more: 16 groups make 66 bytes.
        if (!patchScanSkip(stream, int64_t(groups) * 4 + 2))
            return false;
        const int64_t at = stream.tell();
        int16_t flag = 0;
        if (!stream.readInt16(&flag))
            return false;
        // As the program reader: anything but 0 or 1 belongs to what follows.
        if (flag < 0 || flag > 1)
            stream.seek(at, 0);
        else if (flag == 1)
        {
            // The record's length is known only by parsing it, so it is read into an object that
            // is then dropped; the racks and controls below are handled likewise.
            Alternate steps;
            steps.readChunk(stream);
        }
        for (int32_t rack = 0; rack < 2; ++rack)
        {
            VsEffectSlots slots(VsEffectSlots::kMaxSlots, VsEffectSlots::kMaxSends);
            slots.readState(&stream);
        }
    }
    if (version >= kScanFirstParamSetVersion)
    {
        VsUserParamSet controls;
        controls.readChunk(&stream);
    }
    // From this version on the block's length decides where the next chunk starts, whatever the
    // readers above consumed. For older chunks the stream stays where the reading ended.
    if (version >= kScanFirstBlockEndVersion)
        return patchScanSeek(stream, blockEnd);
    return true;
}

// The nearest path of the node or a node above it.
FPath* patchNodeFilePath(BrowserNode* node)
{
    for (; node; node = node->getParent())
        if (FPath* path = node->getPath())
            return path;
    return nullptr;
}

}  // namespace

VstPatchNode::VstPatchNode(BrowserNode* parent, const char* name) : BrowserNode(parent, name) {}

// Holds its own reference to patch, so loadProgram returns it at once and never opens the file. A
// null patch gives a node without a name.
VstPatchNode::VstPatchNode(BrowserNode* parent, VstSamplerPatch* patch)
    : BrowserNode(parent, patch ? patch->getNameText() : nullptr), program(CmRef<VstSamplerPatch>::retain(patch))
{
}

// The copy refers to the same program object, not to a duplicate, so a category set through one
// node changes the program of both.
VstPatchNode::VstPatchNode(const VstPatchNode& other)
    : BrowserNode(other), IImportItem(), ICategoryNode(), IProgramItem(), program(other.program),
      cachedCategory(other.cachedCategory), cachedSubCategory(other.cachedSubCategory),
      chunkPosition(other.chunkPosition)
{
}

// Nodes whose answersCategory() is false put null in the category entry. What is not answered here
// goes on to BrowserNode.
int32_t VstPatchNode::queryInterface(const FUID& iid, void** object)
{
    if (contentnode::answerNodeFace(
            *this, iid, object,
            {{&IImportItem::iid, static_cast<IImportItem*>(this)},
             {&IProgramItem::iid, static_cast<IProgramItem*>(this)},
             {&ICategoryNode::iid, answersCategory() ? static_cast<ICategoryNode*>(this) : nullptr}}))
        return kResultOk;
    return BrowserNode::queryInterface(iid, object);
}

void VstPatchNode::createChildren(CmContainer& children)
{
    CmRef<VstFileStream> stream = openChunkStream();
    if (!stream)
        return;
    // The stream belongs to the whole file, so it must first be moved to this node's own chunk.
    if (patchScanSeek(*stream, chunkPosition))
        scanProgramChunk(*stream, this, &children);
    stream->close();
}

UBitmap* VstPatchNode::getIcon()
{
    int32_t enclosing = 0;
    // Counts the unbroken run of program nodes above, the file's node included. None gives
    // "folderIcon5", one gives "folderIcon1"; from kDeepestFolderIcon on it is "folderIcon5"
    // again. That constant must not exceed the five names in the table.
    for (BrowserNode* above = getParent(); above && cmCast<VstPatchNode>(above); above = above->getParent())
        ++enclosing;
    static const char* const folderIcons[] = {"folderIcon5", "folderIcon1", "folderIcon2", "folderIcon3",
                                              "folderIcon4"};
    return contentnode::skinIcon(folderIcons[enclosing < kDeepestFolderIcon ? enclosing : 0]);
}

UBitmap* VstPatchProgramNode::getIcon()
{
    return contentnode::skinIcon("icon.fxp");
}

// Climbs from parent to parent until a VstFileNode answers with the path it read. Null when the
// chain ends before that.
VstPath* VstPatchNode::getRootPath()
{
    auto* above = cmCast<VstPatchNode>(getParent());
    return above ? above->getRootPath() : nullptr;
}

CmRef<VstFileStream> VstPatchNode::openChunkStream()
{
    // Climbs in the same way to the node that can open its file. The stream found there is a new
    // one, to be closed by whoever asked for it.
    auto* above = cmCast<VstPatchNode>(getParent());
    return above ? above->openChunkStream() : CmRef<VstFileStream>();
}

void VstPatchNode::cacheCategory(int16_t category, int16_t subCategory)
{
    cachedCategory = category;
    cachedSubCategory = subCategory;
}

bool VstPatchNode::getCategory(int16_t& category, int16_t& subCategory)
{
    // The first successful call fills the cache, from the loaded program if there is one and
    // otherwise from the file. A failure leaves both the cache and the caller's values as they
    // were, so the next call tries again.
    if (cachedCategory == kCategoryUnread)
    {
        if (program)
            cacheCategory(program->category, program->subCategory);
        else if (FPath* path = getPath())
        {
            int16_t pair[2] = {0, 0};
            if (!accessProgramFileCategory(VstPathFromFNPath(*path), pair, false))
                return false;
            cacheCategory(pair[0], pair[1]);
        }
        else
            return false;
    }
    category = cachedCategory;
    subCategory = cachedSubCategory;
    return true;
}

bool VstPatchNode::setCategory(int16_t category, int16_t subCategory)
{
    // The cache and the loaded program change first, whatever happens to the file. The result
    // speaks only for the file: false for a node without a path, even though the new category now
    // shows in memory.
    cacheCategory(category, subCategory);
    if (program)
    {
        program->category = category;
        program->subCategory = subCategory;
    }
    FPath* path = getPath();
    if (!path)
        return false;
    int16_t pair[2] = {category, subCategory};
    return accessProgramFileCategory(VstPathFromFNPath(*path), pair, true);
}

bool VstPatchNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    return programimport::loadProgramsIntoSlots(remaining, passedOn, options);
}

// The node owns the program it returns, and later calls give the same object. Null means no
// sampler, no stream or an unreadable chunk; nothing is kept then, so a later call starts afresh.
VstSamplerPatch* VstPatchNode::loadProgram()
{
    if (program)
        return program.get();
    VstSampler* sampler = contentnode::importSampler(*this);
    if (!sampler)
        return nullptr;
    CmRef<VstFileStream> stream = openChunkStream();
    if (!stream)
        return nullptr;
    // Position 0: the node was never scanned; its file's stream already
    // stands at its chunk.
    if (chunkPosition != 0 && !patchScanSeek(*stream, chunkPosition))
    {
        stream->close();
        return nullptr;
    }
    CmRef<VstSamplerPatch> loaded = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
    const bool read = loaded && loaded->readChunk(stream.get());
    stream->close();
    if (!read)
        return nullptr;
    // A file moved with its samples: its zones follow it from where it was
    // saved (its content root path) to where it lies now.
    FPath* file = patchNodeFilePath(this);
    VstPath* savedAt = getRootPath();
    // Without a saved root path the zones keep the paths they were read with.
    if (file && savedAt)
        VstSampler::resolveSamplePaths(loaded.get(), *savedAt, VstPathFromFNPath(*file));
    // Kept before the check for missing samples, which runs with this program as the pool's active
    // patch. Without an editor for the sampler the check is left out.
    program = loaded;
    if (IImportEditor* editor = IImportEditor::forSampler(sampler))
    {
        VstSamplesPool* pool = sampler->getSamplesPool();
        if (pool)
            pool->setActivePatch(program.get());
        if (VstPath* root = getRootPath())
            sampler->setFilePath(*root);
        editor->checkMissingSamples(patchNodeFilePath(this), true);
        if (pool)
            pool->setActivePatch(nullptr);
    }
    return program.get();
}

// Has two modes. With a container, the zones and direct sub-programs of the chunk are added to it
// and the result is null; without one, the result is a single node for the chunk, or null on
// failure. Nodes added before a failure stay in the container.
BrowserNode* VstPatchNode::scanProgramChunk(VstFileStream& stream, BrowserNode* parent, CmContainer* container)
{
    bool ok = true;
    return scanChunkAt(stream, parent, container, 0, ok);
}

BrowserNode* VstPatchNode::scanChunkAt(VstFileStream& stream, BrowserNode* parent, CmContainer* container,
                                       int32_t depth, bool& ok)
{
    // Stays false until the whole chunk has been passed, so each early return reports a failure.
    // The result alone cannot tell, since null is also returned on success.
    ok = false;
    const int64_t start = stream.tell();
    uint32_t tag = 0;
    int32_t blockLength = 0;
    int32_t version = 0;
    // The depth limit keeps nested chunks from recursing without end, and the start must fit the
    // 32 bits in which a node stores it.
    if (depth > VstSamplerPatch::kMaxChunkDepth || start < 0 || start > INT32_MAX || !stream.readFourCC(&tag) ||
        tag != VstSamplerPatch::kChunkTag || !stream.readInt32(&blockLength) || blockLength < 0 ||
        !stream.readInt32(&version) || version <= kScanRefusedVersion)
        return nullptr;
    // The stored length leaves out the tag and the length field: a block of 500 that starts at
    // 1000 ends at 1508.
    const int64_t blockEnd = start + 8 + int64_t(blockLength);

    int32_t sampleCount = 0;
    int32_t childCount = 0;
    if (!patchScanSkipInts(stream, 1) || !stream.readInt32(&sampleCount) || !stream.readInt32(&childCount) ||
        sampleCount < 0 || childCount < 0 || !patchScanSkipInts(stream, 3))
        return nullptr;
    // View-state and voice-group table sizes.
    int16_t views = VstSamplerPatch::kViewStateCount;
    int16_t groups = VstSamplerPatch::kVoiceGroupCount;
    // Later versions store the two table sizes as 16-bit values; up to 4107 a single 32-bit value
    // stands there, and the built-in sizes apply. Either way 4 bytes are read.
    if (version > kScanLastSingleSizeVersion)
    {
        if (!stream.readInt16(&views) || !stream.readInt16(&groups) || views < 0 || groups < 0)
            return nullptr;
    }
    else if (!patchScanSkipInts(stream, 1))
        return nullptr;
    // Zeroed and one byte longer than the field, so a name that fills the field is still
    // terminated.
    char name[VstSamplerPatch::kNameSize + 1] = {};
    // With 16 groups and 2 views this is (16 + 16) * 4 + 8 = 136 bytes. The sum is done in 64 bits
    // so that large counts cannot overflow.
    if (!patchScanSkip(stream, (int64_t(groups) + 8 * int64_t(views)) * 4 + 8) ||
        !stream.readExact(name, VstSamplerPatch::kNameSize) ||
        !patchScanSeek(stream, start + VstSamplerPatch::kHeaderSize))
        return nullptr;
    if (!name[0])
        std::strcpy(name, "Default");

    // A count the rest of the stream cannot hold marks a damaged chunk.
    if (sampleCount > VstSamplerPatch::kMaxSamples ||
        sampleCount > patchScanBytesLeft(stream) / kScanSmallestSampleChunk)
        return nullptr;
    // The zone chunks lie in reverse order: of three, the first one read is index 2. The name is
    // read even without a container, because that moves the stream to the next chunk.
    for (int32_t index = sampleCount - 1; index >= 0; --index)
    {
        FString sampleName;
        if (!readSampleChunkName(stream, sampleName))
            return nullptr;
        if (container)
            contentnode::addChild(*container, new VstSampleNode(parent, sampleName.text(), index));
    }
    for (int32_t child = 0; child < std::min(childCount, VstSamplerPatch::kMaxChildren); ++child)
    {
        bool childOk = false;
        // Sub-programs get no container, so what lies deeper is scanned only to get past it. The
        // node made for a sub-program is added when there is a container and released otherwise.
        BrowserNode* made = scanChunkAt(stream, parent, nullptr, depth + 1, childOk);
        if (made && container)
            contentnode::addChild(*container, made);
        else if (made)
            made->decrementRefCount();
        // A sub-program that failed leaves the stream at an unknown place, so nothing after it
        // could be read.
        if (!childOk)
            return nullptr;
    }
    if (!patchScanSkipTail(stream, version, groups, blockEnd))
        return nullptr;
    ok = true;
    if (container || !parent)
        return nullptr;
    // Programs directly under a bank get the class with the program icon, others the one with the
    // folder icons.
    VstPatchNode* node =
        cmCast<VstBankNode>(parent) ? new VstPatchProgramNode(parent, name) : new VstPatchNode(parent, name);
    node->setChunkPosition(int32_t(start));
    return node;
}

// Reads the name of one zone and leaves the stream behind its chunk. On failure name is untouched.
bool VstPatchNode::readSampleChunkName(VstFileStream& stream, FString& name)
{
    const int64_t start = stream.tell();
    uint32_t tag = 0;
    int32_t size = 0;
    int32_t version = 0;
    if (start < 0 || !stream.readFourCC(&tag) || tag != VstSample::kChunkTag || !stream.readInt32(&size) || size < 0 ||
        !stream.readInt32(&version) || version <= kScanRefusedVersion || !patchScanSkipInts(stream, 1))
        return false;
    VstPath path;
    char text[VstSample::kNameSize + 1] = {};
    if (version >= kScanFirstNewSampleVersion)
    {
        if (!path.readFrom(&stream))
            return false;
        stream.readLine(text, VstSample::kNameSize + 1);
        // Jumps over the fields that were not read: a chunk of size 200 at 1000 ends at 1208.
        if (!patchScanSeek(stream, start + int64_t(size) + 8))
            return false;
    }
    else
    {
        // Older zones are fixed records, so the next chunk is found by the record size and not by
        // the stored size.
        if (!path.readFromFixed(&stream) || !stream.readExact(text, VstSample::kNameSize) ||
            !patchScanSeek(stream, start + VstSample::kFixedRecordSize))
            return false;
    }
    name = text;
    return true;
}
