#pragma once
// OutputFile: a file that a user named on the command line of a tool, written
// as command-line tools write theirs. orvelune-host and orvelune-content
// write every output through it:
// - a new file or an existing regular file goes through the safe save: the
//   file is built beside the target and replaces it only when every byte is
//   written (commit); abort, a failed write or the writer going away leave
//   an existing file byte-identical and no new one. The new file keeps the
//   old one's permissions; a file the user may not write, and one without
//   any write permission even for the superuser, is refused;
// - a symbolic link is followed: its target is written, the link stays;
// - any other existing item that is no folder (a device, a FIFO) is opened
//   and written straight through; a failed write is an error naming the
//   system's reason.
// A missing folder is an error that names it; no folder is created.
//
// A file built by the safe save takes the bytes in chunks of kChunkBytes
// (one system call each, not one per few kilobytes), made by begin, so that
// put allocates nothing; a device or FIFO takes the bytes as they come.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/filesystem/fsafesave.h"

class FStream;

class OutputFile
{
public:
    static constexpr size_t kChunkBytes = 256 * 1024;

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts the output at path (absolute). False with error set, in words
    // that follow the output's name ("is a folder", "no such folder: /a/b",
    // "Permission denied", ...). A FIFO blocks here until a reader opens it.
    bool begin(const std::string& path, std::string& error);
    // As begin, on a descriptor its owner keeps open (standard output):
    // written straight through; commit and abort close only the output's
    // own duplicate of it.
    bool beginOnDescriptor(int descriptor, std::string& error);
    bool isStarted() const { return stream != nullptr || descriptor >= 0; }

    // Appends count bytes; false when the write failed (failure() says why).
    bool put(const void* data, size_t count);
    // "cannot write the output file", with the system's reason when known.
    std::string failure() const;
    // Puts the file in place; false with error set when any write, the flush
    // or the rename failed.
    bool commit(std::string& error);
    void abort();

private:
    // Writes the chunk's bytes to the file stream; false (the reason kept)
    // when not all were written.
    bool putChunk();
    // True when the stream recorded a failure; its system error number is
    // kept as the reason when none is yet.
    bool recordStreamError();

    FSafeSave save;
    FStream* stream = nullptr;
    // The item written straight through (a device, a FIFO or a descriptor's
    // duplicate), else -1.
    int descriptor = -1;
    // The replaced file's permissions, given back after the rename; -1 for
    // a new file.
    int keptMode = -1;
    std::string targetPath;
    int writeError = 0;
    // The bytes for the file stream not yet written to it: the first
    // chunkUsed of kChunkBytes.
    std::vector<uint8_t> chunk;
    size_t chunkUsed = 0;
};
