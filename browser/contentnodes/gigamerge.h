#pragma once
// The multi-part Giga merge. Large Giga libraries ship split into part files
// named "<base>_H1.gi!", "<base>_H2.gi!", ...; the first part's RIFF head
// tells the size of the whole set. The merge asks for a target folder, then
// for the further parts one by one, and appends every part byte for byte to
// "<base>.gig" in the target folder.
//
// GigaMerger does the file work of one merge; mergeGigaFiles leads the user
// through it with the dialogs; the two folders it starts in are the import
// settings' "targetFolder" and "sourcePath", kept program-wide here (the
// import browser's defaults hooks load and save them).
//
// Main (GUI) thread only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/object/cmref.h"

class FNPath;
class FPath;

namespace gigamerge
{
// The program-wide folders of the merge (never null once asked for).
CmRef<FNPath>& targetFolderSetting();
CmRef<FNPath>& sourcePathSetting();
}  // namespace gigamerge

// The folders one merge starts in, and its result.
struct GigaMergeContext
{
    // Native folder paths, updated in place by the dialogs; not counted.
    FNPath* targetFolder = nullptr;
    FNPath* sourceFolder = nullptr;
    // The merged file's path after a successful merge.
    CmRef<FPath> result;
};

// The file side of one merge: reads the parts and writes the merged file.
// Sizes are 64-bit so that sets above 2 GiB neither wrap nor stop early.
class GigaMerger
{
public:
    static constexpr int32_t kBlockSize = 32768;
    // "_H1.gi!": the suffix every part name ends in.
    static constexpr size_t kSuffixLength = 7;
    static constexpr int64_t kBadName = -2;
    static constexpr int64_t kCannotRead = -1;

    GigaMerger();
    GigaMerger(const GigaMerger&) = delete;
    GigaMerger& operator=(const GigaMerger&) = delete;
    ~GigaMerger() { close(); }

    // Opens the first part (a native path text): the total size (its RIFF
    // chunk size plus 8), kBadName when the name does not end in "_H1.gi!"
    // (or "_H1.GI!"), kCannotRead when the file cannot be opened or holds no
    // 8-byte head.
    int64_t openFirstPart(const char* pathText);
    // The folder the merged file goes to (a '/' is added when missing).
    void setTargetFolder(const char* text);
    // out = base name + ".gig".
    void getOutputName(std::string& out) const;
    // The full native path of the merged file.
    std::string getOutputPath() const;
    // Creates the merged file while the first part is being read; true when
    // it is open.
    bool openOutput();
    // Copies up to one block from the part to the merged file; true exactly
    // when a whole block was read and written.
    bool copyBlock();
    // Opens the next part for reading; true when it opened and the merged
    // file is open.
    bool openNextPart(const char* pathText);
    // Closes the part: the next part's number while bytes are missing,
    // otherwise 0 (the merged file is then closed).
    int32_t finishPart();
    // Closes both files; a merged file that was started stays on disk.
    void close();

    int64_t getTotalSize() const { return totalSize; }
    int64_t getBytesWritten() const { return bytesWritten; }
    int32_t getPartNumber() const { return partNumber; }
    const std::string& getBaseName() const { return baseName; }
    // A write to the merged file failed (a full disk, a lost volume).
    bool hasWriteFailed() const { return writeFailed; }

private:
    bool openInput(const char* pathText);
    void closeInput();
    void closeOutput();

    int64_t totalSize = 0;
    int64_t bytesWritten = 0;
    int32_t partNumber = 0;
    bool writeFailed = false;
    std::string baseName;
    std::string targetFolder;
    std::vector<char> buffer;
    std::FILE* input = nullptr;
    std::FILE* output = nullptr;
};

// The open dialog for part n ("Choose a Giga Multi-File", files of type
// "Giga File _H<n>"), starting in the context's source folder, which takes
// the chosen file's folder. The chosen path (the caller's), or null.
FPath* chooseGigaPart(GigaMergeContext& context, int32_t n);

// Merges the set whose first part is first (null: asked for) with the
// dialogs; the merged file's path (also kept as the context's result,
// not the caller's), or null when the merge failed or was cancelled.
FPath* mergeGigaFiles(GigaMergeContext& context, FPath* first);
