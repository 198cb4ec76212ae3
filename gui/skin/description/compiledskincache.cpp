/*
 * Keeps a binary copy of a skin in the preferences folder and loads it in place of the skin while
 * it is up to date. Writing and reading find the copy through the same name, built from a hash of
 * the skin's folder and its file name. Reading compares file times, then reads the header alone to
 * check the included files, and only then reads the whole description. A null or false result
 * means that no usable copy was read or written.
 */
#include "gui/skin/description/compiledskincache.h"

#include <cstdio>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/text/ftypesstring.h"
#include "base/values/cmtime.h"
#include "gui/language/utranslator.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/xml/fxmlparser.h"

namespace
{

constexpr const char* kCompiledSkinsFolder = "Compiled Skins";
constexpr const char* kCompiledSkinExtension = ".compiled";

// The folder text of path, ending in '/' unless it is empty.
std::string compiledSkinFolderOf(const FPath& path)
{
    FTypes::String folder;
    path.getFolderText(folder);
    std::string text = folder.text() ? folder.text() : "";
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// The language code the lists are tagged with, copied: the translator may
// switch languages while a cache is read.
std::string compiledSkinLanguage()
{
    const char* code = UTranslator::get().getLanguageCode();
    return code ? code : "";
}

// The modification time of path in seconds; false when it cannot be read.
bool compiledSkinModified(FFileSystem& files, FPath& path, int64_t& seconds)
{
    // Times are compared in whole seconds, so two changes within one second look the same. On
    // failure seconds is left untouched.
    CmTime modified;
    if (!files.getDates(path, &modified, nullptr))
        return false;
    seconds = modified.getSeconds();
    return true;
}

// Whether any file the header includes (include and translation elements)
// changed after the cache was written.
bool compiledSkinIncludesNewer(UIDescription& description, const FPath& skinPath, int64_t cacheSeconds)
{
    FTagNode* header = description.getRoot()->findSection(SkinElement::kHeader);
    // A description without a header names no includes, so the loop does not run and the answer is
    // false.
    for (int32_t i = 0; header && i < header->getChildCount(); i++)
    {
        FTagNode* child = header->getChild(i);
        if (child->isKindOf(SkinElement::kInclude) &&
            isCompiledSkinDependencyNewer(skinPath, child->getName(), cacheSeconds))
            return true;
    }
    return false;
}

}  // namespace

uint32_t compiledSkinFolderHash(const char* folderText)
{
    // Each step computes character + 4 * hash + 5000, wrapping at 32 bits: "A" (65) gives 5065,
    // "AB" gives 66 + 20260 + 5000 = 25326. The signed char cast gives bytes above 127 the same
    // value on each platform. The result is part of the file name, so another formula would no
    // longer find existing copies.
    uint32_t hash = 0;
    for (const char* c = folderText ? folderText : ""; *c; c++)
        hash = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c))) + 4 * hash + 5000;
    return hash;
}

FNPath* compiledSkinPath(const FPath& skinPath)
{
    // Eight hex digits, the underscore and the closing zero take 10 bytes. A hash of 5065 prints
    // as "000013C9_"; the prefix keeps skins of the same name in different folders apart.
    char prefix[16];
    FTypes::String folder;
    skinPath.getFolderText(folder);
    std::snprintf(prefix, sizeof prefix, "%08X_", compiledSkinFolderHash(folder.text()));
    const std::string name =
        prefix + std::string(skinPath.getName() ? skinPath.getName() : "") + kCompiledSkinExtension;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    path->setName(name.c_str());
    if (!path->setFolderLocation(FNPath::kPreferencesFolder, kCompiledSkinsFolder, false))
        return nullptr;
    // The caller takes over the reference; both callers below adopt it at once.
    return path.detach();
}

bool writeCompiledSkin(UIDescription& description, FPath& skinPath)
{
    FSkinNode* root = description.getRoot();
    // A skin with any content in one of these sections is not stored at all. An absent or empty
    // section does no harm.
    for (int32_t section : {SkinElement::kScripts, SkinElement::kDefinitions})
    {
        FTagNode* node = root->findSection(section);
        if (node && node->getChildCount() > 0)
            return false;
    }
    CmRef<FNPath> cache = CmRef<FNPath>::adopt(compiledSkinPath(skinPath));
    if (!cache)
        return false;
    // Done after the refusals above, so that no resources are loaded for a skin that will not be
    // stored.
    description.preloadResources();
    const std::string language = compiledSkinLanguage();
    return FSafeSave::saveSafely(*cache, [&](FStream& stream)
                                 { return USkinNodeLists::writeDescription(stream, description, language.c_str()); });
}

UIDescription* readCompiledSkin(FPath& skinPath, bool headerOnly)
{
    FFileSystem* files = FFileSystem::instance;
    CmRef<FNPath> cache = CmRef<FNPath>::adopt(compiledSkinPath(skinPath));
    if (!files || !cache || !files->fileExists(skinPath) || !files->fileExists(*cache))
        return nullptr;
    int64_t skinSeconds = 0;
    int64_t cacheSeconds = 0;
    // A copy as old as the skin still counts as current: with the skin at second 100, a copy at
    // 100 is used and one at 99 is not.
    if (!compiledSkinModified(*files, skinPath, skinSeconds) || !compiledSkinModified(*files, *cache, cacheSeconds) ||
        cacheSeconds < skinSeconds)
        return nullptr;
    FStream* stream = files->openFile(*cache, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return nullptr;

    // The header first: the includes it names decide whether the rest is
    // worth reading (and whether the default scheme may be touched).
    const std::string language = compiledSkinLanguage();
    const bool xmlSkin = skinPath.getFileType().matches(FXmlParser::getXmlFileType());
    CmRef<UIDescription> description =
        CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*stream, language.c_str(), true));
    if (description && xmlSkin && compiledSkinIncludesNewer(*description, skinPath, cacheSeconds))
        description.reset();
    // The header-only description is dropped and the stream rewound, since the first pass moved
    // its position. If the seek fails, description is already null and null is returned.
    if (description && !headerOnly)
    {
        description.reset();
        if (stream->seek(0, 0) == 0)
        {
            // The pictures' pixels stay in the file until a picture is first
            // asked for: the nodes that wait for theirs keep it open.
            const CmRef<FSkinPixelSource> pixels = CmRef<FSkinPixelSource>::adopt(new FSkinPixelSource(stream));
            {
                // The inner braces end the deferral right after this read, before the reference
                // count is tested.
                const FSkinPixelSource::Deferral deferral(pixels.get());
                description =
                    CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*stream, language.c_str(), false));
            }
            // A count above one means something still refers to the pixel source after the read.
            // This function then gives up only its own hold on the stream, because closing it
            // would cut off the pictures still to be loaded.
            if (pixels->getRefCount() > 1)
            {
                stream->release();
                return description.detach();
            }
        }
    }
    // Reached by a failed read, a header-only read, or a full read that left no pixels waiting;
    // nothing needs the stream any more.
    files->closeStream(stream);
    return description.detach();
}

bool isCompiledSkinDependencyNewer(const FPath& skinPath, const char* fileName, int64_t cacheSeconds)
{
    FFileSystem* files = FFileSystem::instance;
    // A name that cannot be checked counts as not newer, as does a missing file below, so neither
    // makes the copy out of date.
    if (!files || !fileName || !*fileName || !UIDescription::isSafeSkinPath(fileName))
        return false;
    FNPath file(FPath::kFile);
    file.setFromPortableText((compiledSkinFolderOf(skinPath) + fileName).c_str());
    int64_t seconds = 0;
    return files->fileExists(file) && compiledSkinModified(*files, file, seconds) && seconds > cacheSeconds;
}
