/*
 * Checks the first bytes of a program or bank file and reaches one pair of values inside a
 * program's patch chunk. The public calls that touch a file share readHead, which opens the
 * stream, compares the magics and the id in file order, and leaves the stream just behind the id.
 * accessProgramFileCategory reads on from that point. Two process-wide atomic pointers, filled by
 * the setters, supply the id test and the category cache.
 */
#include "engine/sampler/programfileprobes.h"

#include <atomic>

#include "base/object/cmref.h"
#include "engine/categories/vspatchcategorycache.h"
#include "engine/sampler/fxpheader.h"
#include "engine/sampler/vstsamplerid.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"

namespace
{
// The category field's offset inside a patch chunk.
constexpr int64_t kCategoryOffset = 40;

std::atomic<const VsPatchCategoryCache*> categoryCache{nullptr};
std::atomic<ProgramFileIdCheck> idCheck{nullptr};

bool isAcceptedId(uint32_t id)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // stores a new one in between.
    const ProgramFileIdCheck check = idCheck.load();
    return check ? check(id) : VstSamplerID().isOwnPluginID(id);
}

// Opens path big-endian and reads the common head up to the plug-in id;
// true when the magics match fxMagic and the id is this plug-in's.
bool readHead(VstFileStream& stream, uint32_t fxMagic, int32_t mode)
{
    if (!stream.open(mode))
        return false;
    stream.setSwapBytes(1);
    uint32_t magic = 0;
    int32_t size = 0;
    uint32_t fx = 0;
    int32_t version = 0;
    uint32_t id = 0;
    // The order is the file's own: size and version are read just to move on to the next field,
    // and the first failure stops the reading.
    return stream.readFourCC(&magic) && magic == FxpHeader::kChunkMagic && stream.readInt32(&size) &&
           stream.readFourCC(&fx) && fx == fxMagic && stream.readInt32(&version) && stream.readUInt32(&id) &&
           isAcceptedId(id);
}

bool probe(const VstPath& path, uint32_t fxMagic)
{
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
    const bool result = readHead(*stream, fxMagic, VstFileStream::kRead);
    stream->close();
    return result;
}
}  // namespace

bool isProgramFile(const VstPath& path)
{
    return probe(path, FxpHeader::kProgramMagic);
}

bool isBankFile(const VstPath& path)
{
    return probe(path, FxbHeader::kBankMagic);
}

void setProgramFileIdCheck(ProgramFileIdCheck check)
{
    idCheck.store(check);
}

void setProgramCategoryCache(const VsPatchCategoryCache* cache)
{
    categoryCache.store(cache);
}

bool accessProgramFileCategory(const VstPath& path, int16_t categories[2], bool write)
{
    if (!categories)
        return false;
    if (!write && path.isUrl())
    {
        CategoryPair pair;
        const VsPatchCategoryCache* cache = categoryCache.load();
        if (cache && cache->getCategory(pair, path))
        {
            categories[0] = pair.category;
            categories[1] = pair.subCategory;
            return true;
        }
    }
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
    // Writing needs read access too, because the head is checked before anything is stored.
    const int32_t mode = write ? VstFileStream::kRead | VstFileStream::kWrite : VstFileStream::kRead;
    bool result = false;
    int32_t pluginVersion = 0;
    int32_t parameterCount = 0;
    char name[FxpHeader::kNameSize];
    int32_t chunkSize = 0;
    // The fields up to the chunk size are read to prove that they exist; the seek then goes to an
    // absolute position, so their values play no part.
    if (readHead(*stream, FxpHeader::kProgramMagic, mode) && stream->readInt32(&pluginVersion) &&
        stream->readInt32(&parameterCount) && stream->readExact(name, sizeof name) && stream->readInt32(&chunkSize) &&
        stream->seek(FxpHeader::kChunkOffset + kCategoryOffset, 0) == FxpHeader::kChunkOffset + kCategoryOffset)
    {
        // When the second value fails, the first may already have moved, so false can leave
        // categories[0] or the file changed.
        if (write)
            result = stream->writeInt16(categories[0]) && stream->writeInt16(categories[1]);
        else
            result = stream->readInt16(&categories[0]) && stream->readInt16(&categories[1]);
    }
    stream->close();
    return result;
}
