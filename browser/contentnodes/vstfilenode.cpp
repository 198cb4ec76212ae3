/*
 * Lists, describes and loads bank, program and script files for the browser. A bank or program
 * file is expanded by walking its chunks in the stream, which makes nodes without loading the
 * samples; the base class instead loads the whole file into a new program and lists that. Both
 * ways of scanning start from openFileChunk, which checks the file's head, and continue in
 * VstPatchNode::scanProgramChunk. The content root path found on the way is kept in the node,
 * where the nodes below it look it up.
 */
#include "browser/contentnodes/vstfilenode.h"

#include <algorithm>
#include <cstring>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/programimport.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/contentnodes/vstsamplenode.h"
#include "browser/import/importoptions.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/ivstsampler.h"
#include "engine/sampler/bankglobalchunk.h"
#include "engine/sampler/fxpheader.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/uwaitcursor.h"
#include "product/instrument/vexorasamplerid.h"

CM_DEFINE_CLASS(VstFileNode, VstPatchNode)
CM_DEFINE_CLASS(VstBankNode, VstFileNode)
CM_DEFINE_CLASS(VstProgramNode, VstFileNode)
CM_DEFINE_CLASS(RZ9ScriptNode, VstFileNode)

namespace
{

// Shared by all program nodes; hasChildrenAt and createChildren both test it, so a node neither
// offers nor makes children while it is set.
bool vstProgramExpansionDisabled = false;

// The bank chunk's head: what it takes before the header size, the bytes
// between the header size and the program count, and the offset inside
// the global chunk where a long one keeps its file-path block.
constexpr int32_t kBankScanRefusedVersion = 4104;
constexpr int64_t kBankScanSkippedHeadBytes = 36;
constexpr int64_t kBankScanRootPathOffset = 824;

// A position equal to the stream's size is accepted, so a chunk may end exactly at the end of the
// file. The result of the seek is compared too, since a seek may stop short.
bool bankScanSeek(VstFileStream& stream, int64_t position)
{
    return position >= 0 && position <= stream.getSize() && stream.seek(position, 0) == position;
}

}  // namespace

// ----- VstFileNode ---------------------------------------------------------------

VstPath* VstFileNode::getRootPath()
{
    return rootPath.isEmpty() ? nullptr : &rootPath;
}

// createChildren calls this to fill the program; the derived classes override it with the loader
// for their file type.
void VstFileNode::loadInto(const VstPath& /*path*/, VstSamplerPatch* /*program*/, VstSampler* /*sampler*/) {}

void VstBankNode::readBankRootPath(VstFileStream& stream, int64_t global, int32_t length)
{
    // The path block follows the chunk's fields, whose size depends on its
    // version: a bank of the old layout without a comment has it at
    // kBankScanRootPathOffset, one of today's layout far before that.
    BankGlobalChunk fields;
    fields.length = length;
    // The length does not count the 8 bytes of tag and length, so the chunk ends at global +
    // length + 8. The other 8 bytes are the tag and count that readRootPath needs: with global 100
    // and length 900 the chunk ends at 1008, and the fields may end at 1000 at the latest.
    if (fields.readFields(&stream) && stream.tell() + 8 <= global + int64_t(length) + 8)
        readRootPath(stream);
    else if (int64_t(length) + 8 > kBankScanRootPathOffset && bankScanSeek(stream, global + kBankScanRootPathOffset))
        readRootPath(stream);
}

void VstFileNode::readRootPath(VstFileStream& stream)
{
    rootPath = VstPath();
    uint32_t tag = 0;
    int32_t count = 0;
    if (stream.readFourCC(&tag) && tag == kRootPathTag && stream.readInt32(&count) && count >= 1)
    {
        // Read into a local first, so a path that breaks off leaves the node's root path empty and
        // not half filled.
        VstPath stored;
        if (stored.readFrom(&stream))
            rootPath = stored;
    }
}

// On success the stream is handed over open, and the caller has to close it. A null result covers
// a node without a path, a file that does not open and a head that is not accepted.
CmRef<VstFileStream> VstFileNode::openFileChunk(bool bank)
{
    FPath* path = getPath();
    if (!path)
        return CmRef<VstFileStream>();
    const VstPathFromFNPath file(*path);
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&file));
    if (!stream)
        return stream;
    // Set before the head is read, so that the head and whatever the caller reads afterwards go
    // through the same byte order.
    stream->setSwapBytes(1);
    if (!stream->open(VstFileStream::kRead))
        return CmRef<VstFileStream>();
    bool accepted = false;
    if (bank)
    {
        FxbHeader head;
        accepted = head.read(stream.get()) && VexoraSamplerID::isAcceptedID(head.pluginId);
    }
    else
    {
        FxpHeader head;
        accepted = head.read(stream.get()) && VexoraSamplerID::isAcceptedID(head.pluginId);
    }
    if (accepted)
        return stream;
    stream->close();
    return CmRef<VstFileStream>();
}

void VstFileNode::dropExtensionFromName()
{
    // Only the part after the last dot goes: "Kit.v2.fxp" becomes "Kit.v2". "No. 5 Kit" stays
    // whole, because the text after its dot holds a space.
    const char* text = getName().text();
    const char* dot = text ? std::strrchr(text, '.') : nullptr;
    if (dot && !std::strchr(dot, ' '))
        setName(FString(text, int32_t(dot - text)).text());
}

// Of the classes here only RZ9ScriptNode uses this version; banks and programs override it with a
// chunk scan.
void VstFileNode::createChildren(CmContainer& children)
{
    FPath* path = getPath();
    VstSampler* sampler = contentnode::importSampler(*this);
    if (!path || !sampler)
        return;
    CmRef<VstSamplerPatch> loaded = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
    if (!loaded)
        return;
    keepProgram(loaded);
    forgetCategory();
    VstSamplesPool* pool = sampler->getSamplesPool();
    // The new program is the pool's active patch just while the file loads. It must be set back to
    // null on the way out, so do not add a return between the two calls.
    if (pool)
        pool->setActivePatch(loaded.get());
    loadInto(VstPathFromFNPath(*path), loaded.get(), sampler);
    loaded->closeSampleFiles(false, false);
    if (pool)
        pool->setActivePatch(nullptr);
    addProgramChildren(loaded.get(), children);
}

void VstFileNode::addProgramChildren(VstSamplerPatch* loaded, CmContainer& children)
{
    if (!loaded)
        return;
    const bool inBank = cmCast<VstBankNode>(this) != nullptr;
    for (int32_t k = 0; k < loaded->getChildCount(); ++k)
    {
        VstSamplerPatch* child = loaded->getChild(k);
        if (!child)
            continue;
        contentnode::addChild(children, inBank ? new VstPatchProgramNode(this, child) : new VstPatchNode(this, child));
    }
    // Empty slots are passed over but still counted, so the index given to a node remains the
    // zone's index in the program.
    for (int32_t k = 0; k < loaded->getSampleCount(); ++k)
        if (VstSample* zone = loaded->getSample(k))
            contentnode::addChild(children, new VstSampleNode(this, zone->name(), k));
}

// ----- VstBankNode ----------------------------------------------------------------

VstBankNode::VstBankNode(BrowserNode* parent, FPath* path) : VstFileNode(parent, path)
{
    dropExtensionFromName();
}

UBitmap* VstBankNode::getIcon()
{
    return contentnode::skinIcon("icon.fxb");
}

void VstBankNode::createChildren(CmContainer& children)
{
    CmRef<VstFileStream> stream = openChunkStream();
    if (!stream)
        return;
    // The offsets below count from here, the first byte of the chunk behind the fxb head.
    const int64_t start = stream->tell();
    uint32_t owner = 0;
    int32_t ignored = 0;
    int32_t version = 0;
    int32_t headerSize = 0;
    int32_t programCount = 0;
    uint32_t tag = 0;
    int32_t length = 0;
    // Each read depends on the one before it, so the first failure stops the chain. The header
    // size leaves out 8 bytes: with start 160 and a header size of 100 the global chunk is
    // expected at 268.
    bool ok = stream->readUInt32(&owner) && VexoraSamplerID::isAcceptedOwner(owner) && stream->readInt32(&ignored) &&
              stream->readInt32(&version) && version > kBankScanRefusedVersion && stream->readInt32(&ignored) &&
              stream->readInt32(&headerSize) && headerSize >= 0 &&
              bankScanSeek(*stream, stream->tell() + kBankScanSkippedHeadBytes) && stream->readInt32(&programCount) &&
              programCount >= 0 && bankScanSeek(*stream, start + int64_t(headerSize) + 8);
    // Taken even after a failure, but used only while ok holds.
    const int64_t global = stream->tell();
    ok = ok && stream->readFourCC(&tag) && tag == BankGlobalChunk::kTag && stream->readInt32(&length) && length >= 0;
    if (ok)
        readBankRootPath(*stream, global, length);
    // Reading the root path leaves the stream at a place that depends on the file, so the first
    // program's position is worked out from the chunk's length again.
    ok = ok && bankScanSeek(*stream, global + int64_t(length) + 8);
    // Stops at the first program that cannot be scanned; the ones before it stay in the list.
    for (int32_t k = 0; ok && k < std::min(programCount, VstSamplerPatch::kMaxChildren); ++k)
    {
        // Without a container the scan returns one node for the whole program. As the parent is a
        // bank, that is a VstPatchProgramNode.
        BrowserNode* program = scanProgramChunk(*stream, this, nullptr);
        ok = program != nullptr;
        contentnode::addChild(children, program);
    }
    stream->close();
}

bool VstBankNode::importItems(CmContainer& remaining, CmContainer& /*passedOn*/, ImportOptions& options)
{
    // Items that are not banks, or have no path, are stepped over. The return inside the loop
    // keeps later banks from being loaded over the first.
    for (int32_t k = 0; k < remaining.getCount(); ++k)
    {
        auto* bank = cmCast<VstBankNode>(remaining.at(k));
        FPath* path = bank ? bank->getPath() : nullptr;
        if (!path)
            continue;
        if (options.sampler)
        {
            UWaitCursor busy;
            options.sampler->loadBankFile(VstPathFromFNPath(*path), nullptr);
        }
        return true;
    }
    return false;
}

void VstBankNode::loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler)
{
    if (sampler)
        sampler->loadBankFile(path, program);
}

// ----- VstProgramNode -------------------------------------------------------------

VstProgramNode::VstProgramNode(BrowserNode* parent, FPath* path) : VstFileNode(parent, path)
{
    dropExtensionFromName();
}

void VstProgramNode::setExpansionDisabled(bool disabled)
{
    vstProgramExpansionDisabled = disabled;
}

bool VstProgramNode::isExpansionDisabled()
{
    return vstProgramExpansionDisabled;
}

UBitmap* VstProgramNode::getIcon()
{
    return contentnode::skinIcon("icon.fxp");
}

bool VstProgramNode::hasChildrenAt(int32_t level)
{
    return !vstProgramExpansionDisabled && VstFileNode::hasChildrenAt(level);
}

void VstProgramNode::createChildren(CmContainer& children)
{
    if (vstProgramExpansionDisabled)
        return;
    CmRef<VstFileStream> stream = openChunkStream();
    if (!stream)
        return;
    const int64_t position = stream->tell();
    // The position is stored as 32 bits, and 0 is left out because loadProgram takes it to mean a
    // node that was never scanned.
    if (position > 0 && position <= INT32_MAX)
    {
        setChunkPosition(int32_t(position));
        // With a container the result is null even on success; the nodes arrive in children.
        scanProgramChunk(*stream, this, &children);
        // The scan has moved the stream past the program's chunk, and the root path block is
        // looked for right there. Swapping the two calls would read the program's own tag instead.
        readRootPath(*stream);
    }
    stream->close();
}

bool VstProgramNode::getInfoText(FString& out)
{
    // Written before the category is looked up, so out holds the file's text even when the result
    // is false.
    VstFileNode::getInfoText(out);
    int16_t category = 0;
    int16_t subCategory = 0;
    if (!getCategory(category, subCategory))
        return false;
    const CategoryPair pair{category, subCategory};
    const char* categoryName = getCategoryName(pair, false);
    const char* subCategoryName = getSubCategoryName(pair, false);
    if (categoryName && subCategoryName)
    {
        FString line;
        line.printf("\nCategory: %s - %s", categoryName, subCategoryName);
        out.appendString(line);
    }
    return true;
}

bool VstProgramNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    return programimport::importContentFiles(remaining, passedOn, options);
}

void VstProgramNode::loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler)
{
    if (sampler)
        sampler->loadProgramFile(path, program, false);
}

// ----- RZ9ScriptNode --------------------------------------------------------------

bool RZ9ScriptNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    return programimport::importContentFiles(remaining, passedOn, options);
}

// When a script is expanded, VstFileNode::createChildren calls this with a fresh program that is
// already the pool's active patch.
void RZ9ScriptNode::loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler)
{
    if (sampler)
        sampler->loadTextProgram(path, program, false);
}
