/*
 * Defines the browser's file type records and connects them to the nodes that show such files. The
 * start-up hooks put records into the type list and pair them with a node's create function and,
 * for banks, programs and scripts, a test that opens the file. Records are told apart by address,
 * not by content, and both registration helpers check for an existing entry first, so a hook may
 * run again.
 */
#include "browser/filetypes/browserfiletypes.h"

#include <cstring>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/streams/fstream.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/multigigafilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/contentnodes/zeroxnodes.h"
#include "browser/nodes/filenode.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/streams/vstfilestream.h"
#include "product/instrument/vexorasamplerid.h"

namespace
{

// The length leaves out the terminating zero: "vst" is 3, the space 1 and "samples" 7, which makes
// 11.
constexpr char kScriptHeader[] = "vst samples";
constexpr int32_t kScriptHeaderLength = 11;
// The script test reads this much and needs more than kScriptMinimumRead.
constexpr int32_t kScriptProbeSize = 16;
// The read must exceed this, so a file of 12 bytes fails acceptScriptFile and one of 13 can pass,
// though the header itself needs only 11.
constexpr int32_t kScriptMinimumRead = 12;

// A bank or program head of an accepted plug-in: chunk magic, size, kind,
// version, plug-in id.
bool browserFileHasAcceptedHead(FPath& path, uint32_t kind)
{
    // Only a native path can be turned into a path for the stream below; any other kind is
    // accepted unread.
    const FNPath* native = cmCast<FNPath>(&path);
    if (!native)
        return true;
    const VstPathFromFNPath file(path);
    VstFileStream stream(&file);
    // The numbers in an fxb or fxp head are stored big-endian, so swapping is set before anything
    // is read.
    stream.setSwapBytes(1);
    if (!stream.open(VstFileStream::kRead))
        return false;
    uint32_t magic = 0;
    int32_t size = 0;
    uint32_t storedKind = 0;
    int32_t version = 0;
    uint32_t plugin = 0;
    // The reads must keep the file's order, as each one moves the stream on by four bytes: magic
    // at 0, size at 4, kind at 8, version at 12, plug-in id at 16. Size and version are read only
    // to step over them. A file shorter than 20 bytes fails at the read that meets its end.
    const bool accepted = stream.readFourCC(&magic) && magic == fourCharCode("CcnK") && stream.readInt32(&size) &&
                          stream.readFourCC(&storedKind) && storedKind == kind && stream.readInt32(&version) &&
                          stream.readUInt32(&plugin) && VexoraSamplerID::isAcceptedID(plugin);
    stream.close();
    return accepted;
}

// The registry already holds an entry for the record.
bool browserFileTypeRegistered(const FFileType& type)
{
    // Compares addresses: a second record with the same texts would count as not registered.
    CmArray& entries = FileNode::getNodeTypes();
    for (int32_t k = 0; k < entries.getCount(); ++k)
        if (auto* entry = cmCast<FileTypeDesc>(entries.at(k)); entry && entry->getFileType() == &type)
            return true;
    return false;
}

void browserFileTypeAddToList(const FFileType& type)
{
    if (FFileType::countRegistrations(&type) == 0)
        FFileType::registerFileType(&type);
}

}  // namespace

namespace browserfiletypes
{

// Like the record functions below, returns a function-local static, made on the first call and at
// the same address ever after. The registration checks depend on that address, so a record must
// not be returned as a copy.
const FFileType& effectBank()
{
    static const FFileType type("Effect Bank", "AFxB", "fxb", "fxb", "application/x-vnd.Morvalden-vst-effect-bank");
    return type;
}

const FFileType& effectProgram()
{
    static const FFileType type("Effect Program", "AFxP", "fxp", "fxp",
                                "application/x-vnd.Morvalden-vst-effect-program");
    return type;
}

const FFileType& scriptFile()
{
    static const FFileType type("RZ9/RZ5 File", nullptr, "txt", "txt", "text/plain", "");
    return type;
}

const FFileType& waveFile()
{
    static const FFileType type("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    return type;
}

const FFileType& aiffFile()
{
    static const FFileType type("AIFF File", "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
    return type;
}

const FFileType& aifcFile()
{
    static const FFileType type("AIFC File", "AIFC", "aif", "aifc", "audio/aifc", "audio/x-aifc");
    return type;
}

const FFileType& rexFile()
{
    static const FFileType type("REX File", "REX ", "rex", "rex", "audio/x-rex");
    return type;
}

const FFileType& rex2File()
{
    static const FFileType type("REX2 File", "RX2 ", "rx2", "rx2", "audio/x-rx2");
    return type;
}

const FFileType& soundDesignerFile()
{
    static const FFileType type("SoundDesigner II File", "Sd2f", "sd2", "sd2");
    return type;
}

const FFileType& placeholder()
{
    static const FFileType type("", "???", "???");
    return type;
}

const FFileType& gigaFile()
{
    static const FFileType type("Giga File _H1", ".gi!", "gi!", "gi!");
    return type;
}

// Has the same texts as gigaFile but is a record of its own, so a comparison by address keeps the
// two apart.
const FFileType& gigaPartFile()
{
    static const FFileType type("Giga File _H1", ".gi!", "gi!", "gi!");
    return type;
}

const FFileType& contentFile()
{
    static const FFileType type("Orvelune Content File", "ZOV", "zov", "zov", "", "");
    return type;
}

const FFileType& zeroXFile()
{
    static const FFileType type("Zero-X Groove File", ".ZGR", "zgr", "zgr", "", "");
    return type;
}

void registerNodeTypeOnce(const FFileType& type, FileNode::CreateFunction create, FileNode::Predicate test)
{
    if (!browserFileTypeRegistered(type))
        FileNode::registerNodeType(&type, create, test);
}

// The count is tested before the comparison, so a buffer of fewer than 11 bytes is never read past
// its end.
const FFileType* detectScript(const uint8_t* buffer, int32_t count)
{
    return buffer && count >= kScriptHeaderLength && std::memcmp(buffer, kScriptHeader, kScriptHeaderLength) == 0
               ? &scriptFile()
               : nullptr;
}

// Passes only banks that store their data as one opaque chunk, kind "FBCh"; a bank of kind "FxBk"
// is refused even when its plug-in id is accepted.
bool acceptBankFile(FPath& path)
{
    return browserFileHasAcceptedHead(path, fourCharCode("FBCh"));
}

// As for banks, only the opaque chunk kind passes; a program of kind "FxCk", a plain parameter
// list, is refused.
bool acceptProgramFile(FPath& path)
{
    return browserFileHasAcceptedHead(path, fourCharCode("FPCh"));
}

// Changes the path when it refuses it, so a caller must not expect the old file type afterwards. A
// file that cannot be opened keeps its type and passes, whereas the bank and program tests refuse
// one.
bool acceptScriptFile(FPath& path)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FStream* stream = fileSystem ? fileSystem->openFile(path, 0, nullptr) : nullptr;
    if (!stream)
        return true;
    // Zero-filled, so after a short read the comparison still works on defined bytes.
    char head[kScriptProbeSize] = {};
    const int64_t read = stream->read(head, kScriptProbeSize);
    fileSystem->closeStream(stream);
    if (read > kScriptMinimumRead && std::memcmp(head, kScriptHeader, kScriptHeaderLength) == 0)
        return true;
    path.setFileType(placeholder());
    return false;
}

bool startUp()
{
    if (FFileType::countRegistrations(&detectScript) == 0)
        FFileType::registerTypeDetector(&detectScript);
    // The script record is not in this list: its extension is the common "txt", and detectScript
    // hands it out by content instead.
    for (const FFileType* type : {&effectBank(), &effectProgram(), &waveFile(), &aiffFile(), &aifcFile(), &rexFile(),
                                  &rex2File(), &soundDesignerFile()})
        browserFileTypeAddToList(*type);
    // The order of these calls sets the node type numbers: bank 1, program 2, script 3, then wave
    // 4 up to Sound Designer II 9 in the loop. A type inserted between them would shift the later
    // numbers and with them the codes in the browse database.
    registerNodeTypeOnce(effectBank(), &VstBankNode::create, &acceptBankFile);
    registerNodeTypeOnce(effectProgram(), &VstProgramNode::create, &acceptProgramFile);
    registerNodeTypeOnce(scriptFile(), &RZ9ScriptNode::create, &acceptScriptFile);
    // Audio files get no acceptance test, so none of them is opened by a test from here.
    for (const FFileType* type : {&waveFile(), &aiffFile(), &aifcFile(), &rexFile(), &rex2File(), &soundDesignerFile()})
        registerNodeTypeOnce(*type, &AudioFileNode::create, nullptr);
    return true;
}

bool registerGigaNodeType()
{
    registerNodeTypeOnce(gigaFile(), &MultiGigaFileNode::create, nullptr);
    browserFileTypeAddToList(gigaFile());
    return true;
}

// Adds to the same numbered registry as startUp and the Giga hook, so its place after them matters
// for its number.
bool registerZeroXNodeType()
{
    registerNodeTypeOnce(zeroXFile(), &ZeroXFileNode::create, nullptr);
    browserFileTypeAddToList(zeroXFile());
    return true;
}

}  // namespace browserfiletypes
