/*
 * Gives the answers a file system falls back on when it overrides nothing, and two operations
 * built on the virtual ones: counting a folder tree and copying a file in blocks. The copy may
 * span two file systems, so each stream is opened by one system and must be closed by that same
 * one. Refusals come before the target is created; once both streams are open, a failure or a
 * cancel runs to one common exit that ends progress, closes the streams and then removes the
 * target.
 */
#include "io/filesystem/ffilesystem.h"

#include <limits>
#include <memory>
#include <new>

#include "base/streams/fstream.h"
#include "base/text/ulanguageinfo.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fpath.h"
#include "io/progress/uprogresshook.h"

CM_DEFINE_ABSTRACT_CLASS(FFileSystem, CmObject)

FFileSystem* FFileSystem::instance = nullptr;

namespace
{

UTranslatableText kCopyingFileText = {"Copying File: "};

constexpr int64_t kLargestProgress = std::numeric_limits<int32_t>::max();

// The divisor must be at least 1. The cap matters when a hook brings its own scale: 5,000,000,000
// bytes at scale 2 are 2,500,000,000 units, which would not fit an int32 and are reported as
// 2,147,483,647.
int32_t toProgress(int64_t count, int64_t divisor)
{
    const int64_t units = count / divisor;
    return static_cast<int32_t>(units > kLargestProgress ? kLargestProgress : units);
}

}  // namespace

// ----- base behaviour ------------------------------------------------------------

FStream* FFileSystem::createFile(FPath&, int32_t, int32_t*)
{
    return nullptr;
}

FStream* FFileSystem::openFile(FPath&, int32_t, int32_t*)
{
    return nullptr;
}

bool FFileSystem::closeStream(FStream*)
{
    return false;
}

bool FFileSystem::removeFile(FPath&)
{
    return false;
}

bool FFileSystem::fileExists(FPath&)
{
    return false;
}

bool FFileSystem::rename(FPath&, const char*)
{
    return false;
}

bool FFileSystem::move(FPath&, FPath&, bool)
{
    return false;
}

FPath* FFileSystem::copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t* error)
{
    return copyFileBetween(*this, from, *this, to, progress, false, error);
}

FPath* FFileSystem::chooseFolder(const char*, FPath*)
{
    return nullptr;
}

FPath* FFileSystem::chooseExistingFolder(const char*, FPath*)
{
    return nullptr;
}

bool FFileSystem::createFolder(FPath&)
{
    return false;
}

bool FFileSystem::setCurrentFolder(FPath&)
{
    return false;
}

bool FFileSystem::getVolumeName(FPath&, FTypes::String&)
{
    return false;
}

bool FFileSystem::removeFolder(FPath&, bool)
{
    return false;
}

bool FFileSystem::getDates(FPath&, CmTime*, CmTime*)
{
    return true;
}

int64_t FFileSystem::getFileSize(FPath&)
{
    return 0;
}

int64_t FFileSystem::getStreamSize(FStream*)
{
    return 0;
}

int32_t FFileSystem::reservedQuery(...)
{
    return 0;
}

bool FFileSystem::makeLegalName(FTypes::String&, char)
{
    return true;
}

FFileIterator* FFileSystem::newIterator(FPath&, int32_t)
{
    return nullptr;
}

// ----- the generic operations ----------------------------------------------------

int32_t FFileSystem::countFiles(FPath& folder, bool countFolders, bool recursive, int64_t* totalSize)
{
    FFileIterator* iterator = newIterator(folder, 1);
    if (!iterator)
        return 0;
    iterator->reset();
    int32_t count = 0;
    while (FPath* entry = iterator->next())
    {
        if (!entry->isFolder())
        {
            ++count;
            // Adds to the caller's total and never clears it, so the recursion can share one sum;
            // the caller has to start it at a known value.
            if (totalSize)
                *totalSize += getFileSize(*entry);
            continue;
        }
        if (countFolders)
            ++count;
        // A folder holding one file and a subfolder with two files gives 3, or 4 with
        // countFolders; without recursive the subfolder's files are left out and the results are 1
        // and 2.
        if (recursive)
            count += countFiles(*entry, countFolders, recursive, totalSize);
    }
    iterator->release();
    return count;
}

FPath* FFileSystem::copyFileBetween(FFileSystem& sourceSystem, FPath& from, FFileSystem& targetSystem, FPath& to,
                                    UProgressHook* progress, bool overwrite, int32_t* error)
{
    if (!sourceSystem.fileExists(from))
        return nullptr;
    if (!overwrite && targetSystem.fileExists(to))
        return nullptr;

    int64_t size = 0;
    if (progress)
    {
        // The loop below polls for a cancel only through the hook, so an empty file or one of
        // unknown size is copied without a way to stop it.
        size = sourceSystem.getFileSize(from);
        if (size <= 0)
            progress = nullptr;  // nothing worth showing
    }

    FStream* source = sourceSystem.openFile(from, kOpenForReading, error);
    if (!source)
        return nullptr;
    FStream* target = targetSystem.createFile(to, kCreateForWriting, error);
    if (!target)
    {
        sourceSystem.closeStream(source);
        return nullptr;
    }

    // Progress units: bytes divided by the hook's scale, or, at scale 1, by
    // the smallest divisor that keeps the total within a positive int32.
    int64_t divisor = 1;
    bool localCancel = false;
    if (progress)
    {
        divisor = progress->getScale();
        if (divisor < 1)
            divisor = 1;
        // Rounding up by one keeps the maximum in range: 5,000,000,000 / 2,147,483,647 is 2, the
        // divisor becomes 3 and the maximum 1,666,666,666.
        if (divisor == 1 && size > kLargestProgress)
            divisor = size / kLargestProgress + 1;
        // A cancel flag the caller installed stays in use; the local one only fills the gap and
        // must be taken out again before this function returns.
        if (!progress->getCancelFlag())
            progress->setCancelFlag(&localCancel);
        progress->begin();
        progress->setMinimum(0);
        progress->setMaximum(toProgress(size, divisor));
        progress->setProgress(0);
        FTypes::String text(getTranslatedText(kCopyingFileText));
        text.appendCString(from.getName());
        progress->setText(text.text());
    }

    bool failed = false;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kCopyBlockSize]);
    // Both streams are open by now, so this failure takes the common exit instead of returning.
    if (!block)
        failed = true;
    int64_t copied = 0;
    while (!failed)
    {
        const int64_t got = source->read(block.get(), kCopyBlockSize);
        if (got == 0)
            break;
        if (got < 0)
        {
            // A read error is a failure, not the end: the target would be
            // reported complete while truncated.
            failed = true;
            break;
        }
        if (target->write(block.get(), got) != got)
        {
            failed = true;
            break;
        }
        if (progress)
        {
            copied += got;
            progress->setProgress(toProgress(copied, divisor));
            if (progress->isCanceled())
            {
                failed = true;
                break;
            }
        }
    }

    if (progress)
    {
        if (progress->getCancelFlag() == &localCancel)
            progress->setCancelFlag(nullptr);
        progress->end();
    }

    // The source's close result is ignored: its data has been read by now, and only the target's
    // close can still spoil the copy.
    sourceSystem.closeStream(source);
    // A target whose last bytes could not be written out is not a copy.
    if (!targetSystem.closeStream(target))
        failed = true;

    if (failed)
    {
        targetSystem.removeFile(to);
        return nullptr;
    }
    return &to;
}
