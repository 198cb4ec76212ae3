#pragma once
// FVFileIterator: lists a folder of a virtual file system. It iterates the
// translated folder with the inner file system's iterator and hands out the
// entries as virtual paths. The virtual file system must outlive it.

#include <cstdint>

#include "io/filesystem/iterators/ffileiterator.h"

class FVFileSystem;

class FVFileIterator : public FFileIterator
{
    CM_DECLARE_CLASS(FVFileIterator, FFileIterator)
public:
    // Lists nothing.
    FVFileIterator() = default;
    // Iterates system's inner iterator over the translated folder.
    FVFileIterator(FVFileSystem* system, FPath* folder, int32_t flags);
    // A clone makes an inner iterator of its own over the same folder (an
    // inner iterator cannot be shared) and starts at the first entry.
    FVFileIterator(const FVFileIterator& other);
    // Deletes the inner iterator; releases the current and inner paths.
    ~FVFileIterator() override;
    FVFileIterator& operator=(const FVFileIterator&) = delete;

    // The virtual path of the entry last returned by next; null at first and
    // at the end.
    FPath* current() override;
    // The inner iterator's next entry as a virtual path (owned by the
    // iterator), or null at the end.
    FPath* next() override;
    void reset() override;

private:
    FVFileSystem* system = nullptr;
    FFileIterator* innerIterator = nullptr;
    FPath* currentPath = nullptr;
    FPath* innerFolder = nullptr;
    int32_t flags = 0;
};
