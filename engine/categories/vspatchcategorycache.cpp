/*
 * Keeps one index per mounted archive, keyed by the archive's token. File system messages add and
 * remove indexes, and getCategory splits a URL into token and path to pick an index and search it.
 */
#include "engine/categories/vspatchcategorycache.h"

#include "base/messaging/fmessage.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"

int32_t VsPatchCategoryCache::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName(FVstFileSystem::kChangedMessage))
    {
        const char* token = message->getString("token");
        // Messages without a token and those for created archives still count as handled, but
        // change nothing.
        if (!token || !token[0] || message->getInt("created") != 0)
            return 1;
        if (message->getInt("mounted") != 0)
            mounted(token);
        else
            indexes.erase(token);
        return 1;
    }
    if (message->isName(FVstFileSystem::kKilledMessage))
    {
        if (FVstFileSystem* fileSystem = FVstFileSystem::getGlobal())
            fileSystem->getListeners().removeObject(this);
        return 1;
    }
    return 0;
}

void VsPatchCategoryCache::mounted(const char* token)
{
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    FResourceArchive* archive = fileSystem ? fileSystem->getArchive(token) : nullptr;
    if (!archive)
        return;
    CmRef<VsPatchCategoryIndex> index = CmRef<VsPatchCategoryIndex>::adopt(new VsPatchCategoryIndex);
    // A build is tried only after loading has failed and only when buildMissing is set.
    if (!index->load(archive, token) && !(buildMissing && index->build(archive, true)))
        return;
    // Must precede the isEmpty test, since pruning can remove the last entry.
    index->pruneStale(archive);
    if (!index->isEmpty())
        indexes[token] = index;
}

bool VsPatchCategoryCache::getCategory(CategoryPair& pair, const VstPath& url) const
{
    // When any step fails, pair keeps the caller's value.
    char host[VstPath::kBufferSize] = {};
    char path[VstPath::kBufferSize] = {};
    if (!url.isUrl() || !url.getHost(host) || !host[0] || !url.getUrlPath(path))
        return false;
    const auto found = indexes.find(host);
    if (found == indexes.end())
        return false;
    // Index names carry no leading '/'.
    const char* name = path[0] == '/' ? path + 1 : path;
    // "/Bass/One.fxp" is looked up as "Bass/One.fxp".
    return found->second->lookup(name, pair);
}

bool VsPatchCategoryCache::hasIndex(const char* token) const
{
    return token && indexes.count(token) != 0;
}
