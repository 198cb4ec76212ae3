/*
 * Joins the parts of a split Giga library into one file by appending them block by block.
 * mergeGigaFiles opens the first part; gigaRunMerge settles the folder, the space and any
 * replacement before it creates the output, then copies part after part until finishPart finds the
 * announced total reached. The calls on GigaMerger depend on this order: openFirstPart sets the
 * name and the total, setTargetFolder must come before openOutput, and each openNextPart follows a
 * finishPart. Cancelling leaves gigaRunMerge at once, and mergeGigaFiles then closes both files.
 */
#include "browser/contentnodes/gigamerge.h"

#include <cstring>
#include <limits>

#include "base/filetypes/ffiletype.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/progress/udialoghook.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"

namespace
{

constexpr const char* kGigaWrongFirstPart = "This is not the correct File, its name should be like this XXXX_H1.gi!";
constexpr const char* kGigaOpenError = "Error during Opening : the merged file \"%s\" could not be opened!";
constexpr const char* kGigaWriteError = "Error during Writing : the merged file \"%s\" could not be written!";
constexpr const char* kGigaSpacePrompt =
    "This file needs %.1f MB free in the target Directory (%lld MB Free).\nDo you want to continue?";
constexpr const char* kGigaReplacePrompt =
    "The merged file \"%s\" already exists in the target folder.\nDo you want to replace it?";
constexpr double kGigaBytesPerMegabyte = 1048576.0;

UTranslatableText gigaCancelText{"Cancel"};

// The selector's file type; its name names the part asked for.
FFileType& gigaPartSelectorType()
{
    static FFileType type("Giga File _H1", ".gi!", "gi!", "gi!");
    return type;
}

std::string gigaNativeText(const FPath& path)
{
    char native[FNPath::kNativeSize] = {};
    // A path of another class yields an empty text, which openFirstPart turns down as kBadName.
    if (const auto* nativePath = dynamic_cast<const FNPath*>(&path))
        nativePath->toNative(native);
    return native;
}

std::string gigaNameOf(const std::string& pathText)
{
    const size_t slash = pathText.rfind('/');
    return slash == std::string::npos ? pathText : pathText.substr(slash + 1);
}

// The progress bar counts in int32: large sets are shown in coarser units.
int32_t gigaProgressShift(int64_t total)
{
    int32_t shift = 0;
    // A total of 3221225472 bytes exceeds 2147483647, so shift becomes 1 and the bar runs to
    // 1610612736.
    while ((total >> shift) > std::numeric_limits<int32_t>::max())
        ++shift;
    return shift;
}

// Copies the open part into the merged file with the progress shown; false
// when the user cancelled.
bool gigaCopyPart(GigaMerger& merger, UDialogHook& progress, const bool& cancelled, int32_t shift)
{
    // copyBlock returns false for the last short block and for a failed write alike, so the caller
    // has to ask hasWriteFailed afterwards. cancelled is a reference, read anew before each block.
    while (!cancelled && merger.copyBlock())
        progress.setProgress(int32_t(merger.getBytesWritten() >> shift));
    return !cancelled;
}

// A folder setting that was never set (an empty path) leaves the dialog at
// the file system's default folder.
FNPath* gigaStartOf(FNPath* folder)
{
    FString text;
    return folder && folder->getFullPath(text) && !text.isEmpty() ? folder : nullptr;
}

void gigaAlert(const char* format, const std::string& name)
{
    FString text;
    text.printf(format, name.c_str());
    UAlert::showNoteAlert(text.text());
}

}  // namespace

namespace gigamerge
{

CmRef<FNPath>& targetFolderSetting()
{
    static CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    return folder;
}

CmRef<FNPath>& sourcePathSetting()
{
    static CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    return folder;
}

}  // namespace gigamerge

// ----- GigaMerger -------------------------------------------------------------------

GigaMerger::GigaMerger() : buffer(size_t(kBlockSize), '\0') {}

int64_t GigaMerger::openFirstPart(const char* pathText)
{
    partNumber = 1;
    const std::string name = gigaNameOf(pathText ? pathText : "");
    // Without this test the subtraction below would wrap for a short name and substr would throw.
    if (name.size() < kSuffixLength)
        return kBadName;
    const std::string suffix = name.substr(name.size() - kSuffixLength);
    if (suffix != "_H1.gi!" && suffix != "_H1.GI!")
        return kBadName;
    // "Piano_H1.gi!" has 12 characters, so the first 5 remain: "Piano".
    baseName = name.substr(0, name.size() - kSuffixLength);
    if (!openInput(pathText))
        return kCannotRead;
    unsigned char head[8] = {};
    // The read position goes back to 0 because these 8 bytes belong to the merged file too and
    // copyBlock reads from where the file stands.
    if (std::fread(head, 1, sizeof head, input) != sizeof head || std::fseek(input, 0, SEEK_SET) != 0)
    {
        closeInput();
        return kCannotRead;
    }
    // The RIFF chunk size is little-endian; the chunk's own 8-byte head
    // comes on top.
    const uint32_t riffSize =
        uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
    // Size bytes 00 00 10 00 give 1048576, so the total is 1048584. The widening comes before the
    // addition, which could otherwise wrap near 4 GiB.
    totalSize = int64_t(riffSize) + 8;
    bytesWritten = 0;
    writeFailed = false;
    return totalSize;
}

void GigaMerger::setTargetFolder(const char* text)
{
    targetFolder = text ? text : "";
    // The empty test comes first since back() needs a character; an empty folder becomes "/".
    if (targetFolder.empty() || targetFolder.back() != '/')
        targetFolder.push_back('/');
}

void GigaMerger::getOutputName(std::string& out) const
{
    out = baseName + ".gig";
}

std::string GigaMerger::getOutputPath() const
{
    std::string name;
    getOutputName(name);
    return targetFolder + name;
}

bool GigaMerger::openOutput()
{
    // "wb" empties an existing file, so a second call must not open it again; from part 2 on no
    // output is created.
    if (partNumber == 1 && !output)
        output = std::fopen(getOutputPath().c_str(), "wb");
    return output != nullptr;
}

bool GigaMerger::copyBlock()
{
    if (!input || !output)
        return false;
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), input);
    if (read > 0 && std::fwrite(buffer.data(), 1, read, output) != read)
    {
        writeFailed = true;
        return false;
    }
    bytesWritten += int64_t(read);
    // A 70000-byte part is copied as 32768, 32768 and 4464 bytes, and the third call returns
    // false. A part of exactly 32768 bytes needs a second call that reads nothing.
    return read == buffer.size();
}

bool GigaMerger::openNextPart(const char* pathText)
{
    return openInput(pathText) && output != nullptr;
}

int32_t GigaMerger::finishPart()
{
    closeInput();
    ++partNumber;
    // The byte count decides the end, not the number of parts: with a total of 1000 and parts of
    // 600 and 400, the first call returns 2 and the second 0.
    if (bytesWritten < totalSize)
        return partNumber;
    closeOutput();
    partNumber = 0;
    return 0;
}

void GigaMerger::close()
{
    closeInput();
    closeOutput();
}

bool GigaMerger::openInput(const char* pathText)
{
    closeInput();
    input = pathText ? std::fopen(pathText, "rb") : nullptr;
    return input != nullptr;
}

void GigaMerger::closeInput()
{
    if (input)
        std::fclose(input);
    input = nullptr;
}

void GigaMerger::closeOutput()
{
    // The close flushes the last bytes: a failure there is a failed write.
    if (output && std::fclose(output) != 0)
        writeFailed = true;
    // Cleared even after a failed fclose: the stream is gone either way and must not be closed
    // again.
    output = nullptr;
}

// ----- the dialogs -----------------------------------------------------------------

FPath* chooseGigaPart(GigaMergeContext& context, int32_t n)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    FFileType& type = gigaPartSelectorType();
    FString name;
    name.printf("Giga File _H%d", n);
    type.setName(name.text());
    FPath* chosen =
        fileSystem->chooseFileToOpen("Choose a Giga Multi-File", &type, gigaStartOf(context.sourceFolder), nullptr, 0);
    // The next part is looked for where this one was.
    if (chosen && context.sourceFolder)
    {
        // Works on a copy, so that a failing ascend leaves the setting at its old folder instead
        // of on a file path.
        FNPath folder(*context.sourceFolder);
        folder.assign(*chosen);
        if (folder.ascend())
            context.sourceFolder->assign(folder);
    }
    return chosen;
}

namespace
{

// The merge once the first part is open: the dialogs, the copy and the
// alerts. True when every part was copied.
bool gigaRunMerge(GigaMergeContext& context, GigaMerger& merger, const std::string& firstName)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    CmRef<FPath> folder = CmRef<FPath>::adopt(
        fileSystem ? fileSystem->chooseFolder("Choose a Target Folder", gigaStartOf(context.targetFolder)) : nullptr);
    if (!folder)
        return false;
    if (context.targetFolder)
        context.targetFolder->assign(*folder);
    merger.setTargetFolder(gigaNativeText(*folder).c_str());

    uint64_t freeBytes = 0;
    // folder exists only when fileSystem did, so no test is needed here. freeBytes starts at 0,
    // which is what the prompt shows if the query sets nothing.
    fileSystem->getVolumeSpace(folder.get(), &freeBytes, nullptr);
    FString prompt;
    prompt.printf(kGigaSpacePrompt, double(float(double(merger.getTotalSize()) / kGigaBytesPerMegabyte)),
                  static_cast<long long>(freeBytes / 1048576u));
    if (UAlert::showCautionAlert(prompt.text(), "Continue", getTranslatedText(gigaCancelText)) != 1)
        return false;

    std::string outputName;
    merger.getOutputName(outputName);
    // Creating the merged file empties one of the same name: never without
    // the user's word.
    FNPath existing(FNPath::FNPathFromNative(merger.getOutputPath().c_str(), FPath::kFile));
    if (fileSystem->fileExists(existing))
    {
        FString question;
        question.printf(kGigaReplacePrompt, outputName.c_str());
        if (UAlert::showCautionAlert(question.text(), "Replace", getTranslatedText(gigaCancelText)) != 1)
            return false;
    }

    FString title;
    title.printf("%s in %s", "Merge Multi-Files (Giga)", outputName.c_str());
    UDialogHook progress(title.text(), nullptr, 16);
    if (!merger.openOutput())
    {
        gigaAlert(kGigaOpenError, outputName);
        return false;
    }
    bool cancelled = false;
    const int32_t shift = gigaProgressShift(merger.getTotalSize());
    progress.setCancelFlag(&cancelled);
    progress.setMinimum(0);
    progress.setMaximum(int32_t(merger.getTotalSize() >> shift));
    progress.begin();
    FString text;
    text.printf("File %d: %s", 1, firstName.c_str());
    progress.setText(text.text());
    if (!gigaCopyPart(merger, progress, cancelled, shift))
        return false;
    // A failed write skips finishPart; both files are then still open and mergeGigaFiles closes
    // them.
    int32_t next = merger.hasWriteFailed() ? 0 : merger.finishPart();
    bool written = next != 0;
    while (written)
    {
        CmRef<FPath> part = CmRef<FPath>::adopt(chooseGigaPart(context, next));
        if (!part)
            return false;
        const std::string partText = gigaNativeText(*part);
        if (!merger.openNextPart(partText.c_str()))
        {
            written = false;
            break;
        }
        text.printf("File %d: %s", next, gigaNameOf(partText).c_str());
        progress.setText(text.text());
        if (!gigaCopyPart(merger, progress, cancelled, shift))
            return false;
        if (merger.hasWriteFailed())
        {
            written = false;
            break;
        }
        next = merger.finishPart();
        if (next == 0)
            break;
    }
    progress.end();
    // Asked again because the last bytes are flushed when finishPart closes the file, so a failure
    // may first show there.
    if (!written || merger.hasWriteFailed())
    {
        gigaAlert(kGigaWriteError, outputName);
        return false;
    }
    return true;
}

}  // namespace

FPath* mergeGigaFiles(GigaMergeContext& context, FPath* first)
{
    context.result = nullptr;
    // A path passed in belongs to the caller and gets a count of its own; a chosen one already
    // comes with a count to take over.
    CmRef<FPath> firstPart = first ? CmRef<FPath>::retain(first) : CmRef<FPath>::adopt(chooseGigaPart(context, 1));
    if (!firstPart)
        return nullptr;
    GigaMerger merger;
    const std::string firstText = gigaNativeText(*firstPart);
    // Both error codes are negative and a real total is at least 8, so one comparison covers them.
    if (merger.openFirstPart(firstText.c_str()) <= 0)
    {
        UAlert::showNoteAlert(kGigaWrongFirstPart);
        return nullptr;
    }
    const bool merged = gigaRunMerge(context, merger, gigaNameOf(firstText));
    // After a successful merge finishPart has closed both files already; this is for the cancelled
    // and failed ones.
    merger.close();
    if (!merged)
        return nullptr;
    if (context.sourceFolder && context.targetFolder)
        context.sourceFolder->assign(*context.targetFolder);
    auto* result = new FNPath(FNPath::FNPathFromNative(merger.getOutputPath().c_str(), FPath::kFile));
    // The context owns the path; the returned pointer is valid only while something such as
    // context.result holds it.
    context.result = CmRef<FPath>::adopt(result);
    return result;
}
