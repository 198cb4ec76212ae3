#pragma once
// FullDisk: a full disk for the length of a scope, for the tests of every
// writer of the user's files.
//
// While it lives:
// - it is the program-wide file system (FFileSystem::instance), a native
//   one whose new files cannot take a byte: with kFullOnFlush a created
//   stream writes to /dev/full, so small writes land in the stream's buffer
//   and the flush (or a write larger than the buffer, half-way) finds the
//   disk full; with kFullOnCreate no file can be created at all. The error
//   is ENOSPC ("No space left on device");
// - writers that use the system calls themselves (the preferences store,
//   SQLite) find every regular file unable to grow: the process's file size
//   limit is 0 and SIGXFSZ is ignored, so such a write fails with EFBIG.
//   Removing and renaming files still work, as on a real full disk.
// The previous file system, limit and signal action come back when it goes.
//
// Use it on the test's thread, with no other thread writing files.

#include <sys/resource.h>

#include <cstdint>

#include "io/filesystem/fnfilesystem.h"
#include "testsupport/scopedignoredsignal.h"

namespace orvtest
{

class FullDisk : public FNFileSystem
{
public:
    enum Fault
    {
        kFullOnFlush,
        kFullOnCreate,
    };

    explicit FullDisk(Fault fault = kFullOnFlush);
    ~FullDisk() override;
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False where /dev/full cannot be written (the fake cannot work there).
    static bool isAvailable();

    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override;

private:
    Fault fault;
    // Ignored before the limit is lowered, and given back after it is
    // restored (members go after the destructor's body).
    ScopedIgnoredSignal ignoredFileSizeSignal{SIGXFSZ};
    struct rlimit previousLimit = {};
    bool limited = false;
};

}  // namespace orvtest
